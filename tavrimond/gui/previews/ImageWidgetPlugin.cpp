// Default behaviour of the overlay tools.
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include "tavrimond/gui/previews/ImageWidget.h"

namespace tavrimond {

// Tools start disabled: until setEnabled(true) they neither paint nor get input.
ImageWidgetPlugin::ImageWidgetPlugin(QObject* parent) : QObject(parent) {}

void ImageWidgetPlugin::setImageWidget(ImageWidget* widget) { imageWidget = widget; }

bool ImageWidgetPlugin::isEnabled() const { return enabled; }

void ImageWidgetPlugin::setEnabled(bool value) {
    enabled = value;
    repaint();
}

void ImageWidgetPlugin::repaint() {
    // QWidget::repaint paints at once rather than queuing an update; with no host yet, only the
    // flag changes.
    if (imageWidget)
        imageWidget->repaint();
}

void ImageWidgetPlugin::mousePressEvent(QMouseEvent*) {}
void ImageWidgetPlugin::mouseMoveEvent(QMouseEvent*) {}
void ImageWidgetPlugin::mouseReleaseEvent(QMouseEvent*) {}
void ImageWidgetPlugin::wheelEvent(QWheelEvent*) {}
void ImageWidgetPlugin::keyPressEvent(QKeyEvent*) {}

// Returns a copy of the list, so callers cannot change the tool's own.
QList<QAction*> ImageWidgetPlugin::getActions() { return actions; }

int ImageWidgetPlugin::leftStripWidth() const { return 0; }

} // namespace tavrimond
