// Status text over a preview.
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QPaintEvent>
#include <QPainter>

namespace tavrimond {

StatusMessagePlugin::StatusMessagePlugin(QObject* parent) : ImageWidgetPlugin(parent) {}

void StatusMessagePlugin::setMessage(const QString& value) {
    message = value;
    repaint();
}

bool StatusMessagePlugin::isValid() const { return true; }

ValidationErrors StatusMessagePlugin::getErrors() const { return {}; }

QRect StatusMessagePlugin::centredRectangle(QSize text, const QRect& area) {
    const int left = (area.left() + area.right()) / 2 - (text.width() - 1) / 2;
    const int top = (area.top() + area.bottom()) / 2 - (text.height() - 1) / 2;
    return QRect(left, top, text.width(), text.height());
}

void StatusMessagePlugin::paint(QPaintEvent* event) {
    if (message.isEmpty() || !imageWidget)
        return;
    QPainter painter(imageWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = imageWidget->font();
    font.setWeight(QFont::Bold);
    const QRect size = PluginDrawingUtils::findTextRectangle(message, font, Qt::AlignCenter);
    // Centred on the visible part, not on the paint event's rectangle: a partial repaint
    // (a scroll, a band under a moving cursor) would otherwise move the text.
    QRect area = imageWidget->getViewport();
    if (!area.isValid())
        area = event ? event->rect() : imageWidget->rect();
    const QRect box = centredRectangle(size.size(), area);
    painter.setFont(font);
    PluginDrawingUtils::drawText(painter, box, message, Qt::black, PluginDrawingUtils::SHADOW);
    PluginDrawingUtils::drawText(painter, box, message, Qt::white, PluginDrawingUtils::FOREGROUND);
    painter.end();
}

} // namespace tavrimond
