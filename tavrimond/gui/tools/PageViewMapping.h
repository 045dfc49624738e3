// Where the whole print page, drawn centred on an image widget at the size of its pixmap, shows a
// point given in inches from the page's centre, and how far on the page a pointer's travel goes.
// The focus and depth tools place and drag their crosses through it.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>

namespace tavrimond {

class PageViewMapping {
public:
    // The page in inches (margins included), the pixmap that shows it and the widget around it.
    PageViewMapping(QSizeF page, QSize pixmap, QSize widget);

    // A page and a pixmap with an area, so that points and travels can be mapped.
    bool isValid() const;
    // The widget pixel of a page point (inches, x to the right and y downwards from the centre);
    // the pixmap column and row are truncated towards zero.
    QPoint toWidget(double x, double y) const;
    // Inches on the page for a travel in widget pixels; none without a pixmap.
    QPointF travelOnPage(QPoint travel) const;

private:
    QSizeF page;
    QSize pixmap;
    QSize widget;
};

} // namespace tavrimond
