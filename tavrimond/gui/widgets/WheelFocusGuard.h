// Keeps the mouse wheel for the scrolling of a panel: a spin box, combo box or slider in a
// scroll area takes the wheel only once it has focus, from a click or Tab. Before that, a turn
// of the wheel over it scrolls the area, so wheeling down a long panel changes no value.
#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

namespace tavrimond {

class WheelFocusGuard : public QObject {
    Q_OBJECT
public:
    // Guards the fields already in the area's viewport and those of each content put there
    // later (QScrollArea::setWidget). The guard is a child of the area.
    explicit WheelFocusGuard(QAbstractScrollArea* area);

    // Guards the wheel-taking fields among the widget and its descendants. Their focus comes
    // from a click or Tab only: a wheel turn that gave focus would also take the wheel.
    void guard(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area;
};

} // namespace tavrimond
