// Scroll bar of the image lists that carries thin coloured marks at chosen values (for
// example where the selected or disabled images lie in a long sequence).
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QScrollBar>
#include <utility>

namespace tavrimond {

class MarkedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    MarkedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Neither repaints: the caller repaints the bar once after changing its marks.
    void resetHighlights();
    void addHighlight(int value, const QColor& color);
    const QList<std::pair<int, QColor>>& getHighlights() const { return highlights; }

    // The line drawn for a mark at value across the groove: for a horizontal bar a vertical
    // line at the value's share of the groove width (integer arithmetic), and conversely.
    static QLine markLine(Qt::Orientation orientation, const QRect& groove, int value, int minimum,
                          int maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<std::pair<int, QColor>> highlights;
};

} // namespace tavrimond
