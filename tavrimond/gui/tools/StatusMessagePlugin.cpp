// Status text over a preview.
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tavrimond {

namespace {
// Space kept between the text and the edges of the view.
constexpr int MARGIN = 10;
} // namespace

StatusMessagePlugin::StatusMessagePlugin(QObject* parent) : ImageWidgetPlugin(parent) {}

void StatusMessagePlugin::setMessage(const QString& value) {
    message = value;
    repaint();
}

void StatusMessagePlugin::setPlacement(Placement value) {
    placement = value;
    repaint();
}

bool StatusMessagePlugin::isValid() const { return true; }

ValidationErrors StatusMessagePlugin::getErrors() const { return {}; }

QRect StatusMessagePlugin::centredRectangle(QSize text, const QRect& area) {
    const int left = (area.left() + area.right()) / 2 - (text.width() - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (text.height() - 1) / 2;
    return QRect(left, top, text.width(), text.height());
}

QRect StatusMessagePlugin::topRectangle(QSize text, const QRect& area) {
    const QRect centred = centredRectangle(text, area);
    return QRect(centred.left(), area.top() + MARGIN, text.width(), text.height());
}

void StatusMessagePlugin::paint(QPaintEvent* event) {
    if (message.isEmpty() || !imageWidget)
        return;
    QPainter painter(imageWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = imageWidget->font();
    font.setWeight(QFont::Bold);
    // Centred on the visible part, not on the paint event's rectangle: a partial repaint
    // (a scroll, a band under a moving cursor) would otherwise move the text. A tool's ruler
    // along the edge is left out, so that it covers no letter.
    QRect area = imageWidget->getTextArea();
    if (!area.isValid())
        area = event ? event->rect() : imageWidget->rect();
    // A long text (a reason with the folders looked in, say) is broken into lines that fit. The
    // lines form one block, as wide as its widest line, placed on the area; each line starts at
    // the block's left edge.
    const int width = std::max(40, area.width() - 2 * MARGIN);
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    const QSize size = QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), flags, message).size();
    const QRect box = placement == Placement::Top ? topRectangle(size, area) : centredRectangle(size, area);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    painter.setFont(font);
    PluginDrawingUtils::drawText(painter, box, message, Qt::black, PluginDrawingUtils::SHADOW, option);
    PluginDrawingUtils::drawText(painter, box, message, Qt::white, PluginDrawingUtils::FOREGROUND, option);
    painter.end();
}

} // namespace tavrimond
