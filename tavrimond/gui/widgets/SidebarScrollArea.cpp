// Side-panel scroll area whose width follows its content and whose fields leave it the wheel.
#include "tavrimond/gui/widgets/SidebarScrollArea.h"

#include "tavrimond/gui/widgets/WheelFocusGuard.h"

#include <QScrollBar>

namespace tavrimond {

SidebarScrollArea::SidebarScrollArea(QWidget* parent) : QScrollArea(parent) {
    new WheelFocusGuard(this);
}

void SidebarScrollArea::resizeEvent(QResizeEvent* event) {
    if (QWidget* content = widget()) {
        // A child widget's layout leaves its minimumWidth at 0, so its size hint says how
        // narrow it can really get; the frame and a shown vertical bar come on top.
        int width = std::max(content->minimumWidth(), content->minimumSizeHint().width());
        if (width > 0) {
            width += 2 * frameWidth();
            if (verticalScrollBar()->isVisible())
                width += verticalScrollBar()->sizeHint().width();
        }
        setMinimumWidth(width);
    }
    QScrollArea::resizeEvent(event);
}

} // namespace tavrimond
