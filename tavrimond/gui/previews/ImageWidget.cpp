// The preview label with its overlay tools.
#include "tavrimond/gui/previews/ImageWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace tavrimond {

namespace {

// Both flags must hold for a tool to get input or to widen the text strip; paintEvent tests them
// one at a time, since there a disabled tool is skipped but an enabled invalid one shows its
// errors.
bool isActive(const ImageWidgetPlugin* plugin) { return plugin->isEnabled() && plugin->isValid(); }

} // namespace

ImageWidget::ImageWidget(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::ClickFocus);
    // With tracking on, mouseMoveEvent, and so each tool's move handler, also runs while no button
    // is held.
    setAttribute(Qt::WA_MouseTracking);
}

// The order of calls is the chain's order: later tools paint over earlier ones and see each event
// after them. Adding the same plugin twice lists it twice.
void ImageWidget::addPlugin(ImageWidgetPlugin* plugin) {
    plugin->setImageWidget(this);
    plugin->setParent(this);
    plugins.append(plugin);
}

QList<ImageWidgetPlugin*> ImageWidget::getPlugins() const { return plugins; }

void ImageWidget::setFilter(ImageFilter* value) { filter = value; }

ImageFilter* ImageWidget::getFilter() const { return filter; }

QRect ImageWidget::getViewport() const { return viewport; }

// Takes the widest strip, not the sum, since all strips lie along the same left edge: strips of 30
// and 40 over (0, 0, 500, 300) give (40, 0, 460, 300). Before the first paint the viewport is (0,
// 0, -1, -1), whose width is below any strip, so that rectangle comes back unchanged.
QRect ImageWidget::getTextArea() const {
    int strip = 0;
    for (const ImageWidgetPlugin* plugin : plugins) {
        if (isActive(plugin))
            strip = std::max(strip, plugin->leftStripWidth());
    }
    // A view too narrow for the strip keeps its whole width: a text over a ruler beats no text.
    if (strip >= viewport.width())
        return viewport;
    return viewport.adjusted(strip, 0, 0, 0);
}

QRect ImageWidget::visiblePart() const {
    const QWidget* parent = parentWidget();
    if (!parent)
        return rect();
    // The parent's area in the label's own coordinates: a 1000x800 label scrolled by (200, 100)
    // under a 400x300 parent yields (200, 100, 400, 300).
    const QRect parentArea(mapFrom(parent, QPoint(0, 0)), parent->size());
    const QRect visible = rect() & parentArea;
    // With no overlap the whole rect is used, so placement never works from an empty area.
    return visible.isEmpty() ? rect() : visible;
}

template <typename Event, typename Handler> void ImageWidget::dispatch(Event* event, Handler handler) {
    // Acceptance by one tool does not stop the others: several may follow the same press.
    for (ImageWidgetPlugin* plugin : plugins) {
        if (isActive(plugin))
            (plugin->*handler)(event);
    }
}

void ImageWidget::mousePressEvent(QMouseEvent* event) {
    dispatch(event, &ImageWidgetPlugin::mousePressEvent);
    // The label's own handling follows the tools', whatever they did with the event.
    QLabel::mousePressEvent(event);
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    dispatch(event, &ImageWidgetPlugin::mouseReleaseEvent);
    QLabel::mouseReleaseEvent(event);
}

void ImageWidget::mouseMoveEvent(QMouseEvent* event) {
    dispatch(event, &ImageWidgetPlugin::mouseMoveEvent);
    QLabel::mouseMoveEvent(event);
}

void ImageWidget::keyPressEvent(QKeyEvent* event) {
    dispatch(event, &ImageWidgetPlugin::keyPressEvent);
    QLabel::keyPressEvent(event);
}

void ImageWidget::wheelEvent(QWheelEvent* event) {
    // Unlike the other input, a wheel turn belongs to one taker: a tool, or else the preview's
    // zoom, which receives it once it travels on ignored to the scroll area's viewport.
    event->ignore();
    for (ImageWidgetPlugin* plugin : plugins) {
        if (!isActive(plugin))
            continue;
        plugin->wheelEvent(event);
        // The first tool that accepts ends the search; tools after it never see this turn.
        if (event->isAccepted())
            return;
    }
    QWidget::wheelEvent(event);
}

void ImageWidget::paintEvent(QPaintEvent* event) {
    // Refreshed first, so tools calling getViewport or getTextArea while painting place their
    // marks in the part scrolled to now.
    viewport = visiblePart();
    if (filter && !filter->isValid()) {
        const ValidationErrors errors = filter->getErrors();
        showErrors(errors.title, errors.errors, viewport);
        return;
    }
    QLabel::paintEvent(event);
    // The first enabled but invalid tool draws its errors over what is already painted and ends
    // the pass; tools after it are not drawn.
    for (ImageWidgetPlugin* plugin : plugins) {
        if (!plugin->isEnabled())
            continue;
        if (!plugin->isValid()) {
            const ValidationErrors errors = plugin->getErrors();
            showErrors(errors.title, errors.errors, viewport);
            return;
        }
        plugin->paint(event);
    }
}

void ImageWidget::showErrors(const QString& title, const QList<QString>& messages, const QRect& area) {
    QFont messageFont = font();
    messageFont.setWeight(QFont::Normal);
    QFont titleFont = font();
    titleFont.setWeight(QFont::Bold);

    const QSize titleSize = title.trimmed().isEmpty()
                                ? QSize(0, 0)
                                : QFontMetrics(titleFont).size(Qt::AlignLeft, title);
    const QString text = messages.join(QStringLiteral("\n"));
    const QSize messageSize = QFontMetrics(messageFont).size(Qt::AlignLeft, text);

    // The 20 gives 10 pixels of padding per side: a 120x16 title over 200x48 messages makes a
    // 220x84 box, placed at (190, 158) in the area (0, 0, 600, 400).
    const int boxWidth = std::max(titleSize.width(), messageSize.width()) + 20;
    const int boxHeight = titleSize.height() + messageSize.height() + 20;
    const int x = area.x() + (area.width() - boxWidth) / 2;
    const int y = area.y() + (area.height() - boxHeight) / 2;
    const QRect box(x, y, boxWidth, boxHeight);

    QPainter painter(this);
    painter.fillRect(box, QBrush(QColor(255, 255, 255, 200), Qt::SolidPattern));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(box);
    painter.setFont(titleFont);
    painter.drawText(QRectF(x + 10, y + 10, titleSize.width(), titleSize.height()), title, QTextOption());
    painter.setFont(messageFont);
    painter.drawText(QRectF(x + 10, y + 10 + titleSize.height(), messageSize.width(), messageSize.height()),
                     text, QTextOption());
}

} // namespace tavrimond
