// "Stereo base...".
#include "tavrimond/actions/StereoBaseAction.h"

#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/gui/forms/StereoBaseCalculatorWidget.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// The trigger runs execute through ActionUtils::onTriggered, and the icon is looked up by name in
// the current icon theme.
StereoBaseAction::StereoBaseAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("stereo-base")));
    setText(tr("Stereo base..."));
    setStatusTip(tr("Open stereo base calculator"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void StereoBaseAction::setModel(const std::shared_ptr<StereoBaseData>& newModel) {
    model = newModel;
}

void StereoBaseAction::execute() {
    if (!model)
        return;
    // A new calculator widget is built on every run, given the current model, and shown by
    // FormDialogs::exec with this action and the translated title.
    auto* form = new StereoBaseCalculatorWidget();
    form->setModel(model);
    FormDialogs::exec(form, this, tr("Stereo base"));
}

} // namespace tavrimond
