/*
 * Converts page inches to widget pixels: a point is moved to the page's top-left corner, scaled to
 * pixmap pixels and shifted by the pixmap's centring offset in the widget.
 */
#include "tavrimond/gui/tools/PageViewMapping.h"

#include <cmath>

namespace tavrimond {

PageViewMapping::PageViewMapping(QSizeF page, QSize pixmap, QSize widget) : page(page), pixmap(pixmap), widget(widget) {}

bool PageViewMapping::isValid() const { return page.width() > 0 && page.height() > 0 && !pixmap.isEmpty(); }

QPoint PageViewMapping::toWidget(double x, double y) const {
    // For x 0 on a 10-inch page, a 400-pixel pixmap and a 600-pixel widget: 100 + 200 = 300.
    return QPoint((widget.width() - pixmap.width()) / 2 + int(std::trunc((x / page.width() + 0.5) * pixmap.width())),
                  (widget.height() - pixmap.height()) / 2 +
                      int(std::trunc((y / page.height() + 0.5) * pixmap.height())));
}

QPointF PageViewMapping::travelOnPage(QPoint travel) const {
    if (pixmap.isEmpty())
        return {};
    return {travel.x() * page.width() / pixmap.width(), travel.y() * page.height() / pixmap.height()};
}

} // namespace tavrimond
