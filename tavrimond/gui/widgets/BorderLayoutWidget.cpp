// Five-region frame of the list panel.
#include "tavrimond/gui/widgets/BorderLayoutWidget.h"

#include <QGridLayout>

namespace tavrimond {

namespace {
// Each region is a plain widget whose grid has no margins or spacing, so what is added fills it;
// the region owns that grid.
QWidget* makeRegion(QWidget* parent) {
    auto* region = new QWidget(parent);
    auto* layout = new QGridLayout(region);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return region;
}
} // namespace

BorderLayoutWidget::BorderLayoutWidget(QWidget* parent) : QWidget(parent) {
    gridLayout = new QGridLayout(this);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    northWidget = makeRegion(this);
    southWidget = makeRegion(this);
    westWidget = makeRegion(this);
    eastWidget = makeRegion(this);
    centerWidget = makeRegion(this);
    // North and south span all three columns of rows 0 and 2; west, centre and east share row 1.
    gridLayout->addWidget(northWidget, 0, 0, 1, 3);
    gridLayout->addWidget(westWidget, 1, 0);
    gridLayout->addWidget(centerWidget, 1, 1);
    gridLayout->addWidget(eastWidget, 1, 2);
    gridLayout->addWidget(southWidget, 2, 0, 1, 3);
}

// The widget goes into the chosen region's own grid, not the outer one, so the five-cell frame
// stays fixed.
void BorderLayoutWidget::addWidget(QWidget* widget, Position position) {
    QWidget* region = nullptr;
    switch (position) {
    case NORTH: region = northWidget; break;
    case SOUTH: region = southWidget; break;
    case WEST: region = westWidget; break;
    case EAST: region = eastWidget; break;
    case CENTER: region = centerWidget; break;
    }
    // A position outside the five cases leaves region null, and the widget is then not added.
    if (region)
        region->layout()->addWidget(widget);
}

} // namespace tavrimond
