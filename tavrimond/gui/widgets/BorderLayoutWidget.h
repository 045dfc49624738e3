// Frame with five regions (north, south, west, east, centre) without margins or gaps;
// regions left empty take no room.
#pragma once

#include <QWidget>

class QGridLayout;

namespace tavrimond {

class BorderLayoutWidget : public QWidget {
    Q_OBJECT
public:
    enum Position { NORTH = 0, SOUTH = 1, WEST = 2, EAST = 3, CENTER = 4 };

    explicit BorderLayoutWidget(QWidget* parent = nullptr);

    // Adds the widget to the region; an unknown position is ignored.
    void addWidget(QWidget* widget, Position position);

private:
    QGridLayout* gridLayout;
    QWidget* northWidget;
    QWidget* southWidget;
    QWidget* westWidget;
    QWidget* eastWidget;
    QWidget* centerWidget;
};

} // namespace tavrimond
