// Scroll area of the window's side panels: its minimum width follows its content, so the
// panel never needs a horizontal scroll bar. Its spin boxes, combo boxes and sliders take the
// wheel only once they have focus; until then the wheel scrolls the panel.
#pragma once

#include <QScrollArea>

namespace tavrimond {

class SidebarScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SidebarScrollArea(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace tavrimond
