// Bandings tool button.
#include "tavrimond/gui/tools/BandingsToggleAction.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

BandingsToggleAction::BandingsToggleAction(QObject* parent) : QAction(parent) {
    setCheckable(true);
    // The action starts with the vertical icon until a model arrives. Setting a null model keeps
    // whatever icon was last set, because updateIcon returns early.
    setIcon(QIcon::fromTheme(QStringLiteral("bandings-vertical")));
    setToolTip(tr("Show expected bandings"));
}

void BandingsToggleAction::setModel(const std::shared_ptr<PrintData>& newModel) {
    // Every connection from the old section to this action is cut first, so a section that is
    // still alive but no longer followed cannot trigger revalidate.
    if (print)
        disconnect(print.get(), nullptr, this, nullptr);
    print = newModel;
    if (print) {
        connect(print.get(), &PrintData::dataChanged, this, [this] { revalidate(); });
        // An orientation change swaps the icon before revalidating, so listeners of dataChanged
        // see the matching icon.
        connect(print.get(), &PrintData::lensOrientationChanged, this, [this] {
            updateIcon();
            revalidate();
        });
    }
    // The validator follows the same section. revalidate runs last, so dataChanged reports the
    // result for the new model, even when that model is null.
    validator.setModel(print);
    updateIcon();
    revalidate();
}

bool BandingsToggleAction::isValid() const {
    return validator.isValid();
}

ValidationErrors BandingsToggleAction::getErrors() const {
    return validator.getErrors();
}

void BandingsToggleAction::updateIcon() {
    if (!print)
        return;
    const bool vertical = print->lensOrientation() == LensOrientationData::VERTICAL;
    setIcon(QIcon::fromTheme(vertical ? QStringLiteral("bandings-vertical") : QStringLiteral("bandings-horizontal")));
}

void BandingsToggleAction::revalidate() {
    validator.validate();
    emit dataChanged();
}

} // namespace tavrimond
