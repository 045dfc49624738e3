// "Show original image" tool button.
#include "tavrimond/actions/OriginalViewToggleAction.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

OriginalViewToggleAction::OriginalViewToggleAction(QObject* parent) : QAction(parent) {
    setObjectName(QStringLiteral("originalViewAction"));
    setIcon(QIcon::fromTheme(QStringLiteral("eye")));
    setToolTip(tr("Show original image"));
    // Checkable and checked from the start, so the plain source image is the first preview; no
    // trigger handler is attached in this file.
    setCheckable(true);
    setChecked(true);
}

} // namespace tavrimond
