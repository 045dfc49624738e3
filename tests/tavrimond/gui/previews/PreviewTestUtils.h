// Helpers shared by the preview tests: sized, shown previews, synthetic images, wheel and
// mouse events, and where an image point sits on screen.
#pragma once

#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace tavrimond::test {

// A gradient with a distinct colour per pixel row and column, so that scaling errors show.
inline QImage gradientImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    return image;
}

inline QImage filledImage(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Resizes the preview so that its scroll area's viewport, without scroll bars, has the given size.
inline void setViewportSize(ImagePreviewWidget& preview, QSize size) {
    auto* area = preview.findChild<QScrollArea*>();
    const int frame = area->frameWidth() * 2;
    preview.resize(size + QSize(frame, frame));
}

inline bool showAndWait(QWidget& widget) {
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

inline void sendWheel(QWidget* target, QPointF position, int deltaY) {
    QWheelEvent wheel(position, target->mapToGlobal(position), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

inline void sendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local = target->mapFromGlobal(QPointF(global));
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The image point shown under a viewport point, read from where the label and its centred
// pixmap actually sit, not from the preview's own arithmetic.
inline QPointF imagePointUnder(const ImagePreviewWidget& preview, QPointF viewportPoint) {
    const ImageWidget* label = preview.getImageWidget();
    const QSize pixmap = label->pixmap().size();
    const QPointF labelPos = label->mapTo(preview.viewport(), QPoint(0, 0));
    const QPointF offset((label->width() - pixmap.width()) / 2, (label->height() - pixmap.height()) / 2);
    const double scale = double(pixmap.width()) / preview.getTransformedImage().width();
    return (viewportPoint - labelPos - offset) / scale;
}

} // namespace tavrimond::test

namespace tavrimond::test {

// Screenshots for a person to look at, in one folder under the temporary location.
inline void saveShot(const QImage& image, const QString& name) {
    const QString folder = QDir::temp().filePath("tavrimond-preview-shots");
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

// The widget's own rendering and, on a real X server (Xvfb), also what the screen shows.
inline void saveShot(QWidget& widget, const QString& name) {
    saveShot(widget.grab().toImage(), name);
    if (QGuiApplication::platformName() != "xcb" || !widget.screen())
        return;
    QCoreApplication::processEvents();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    const QImage screen = widget.screen()
                              ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
                              .toImage();
    saveShot(screen, QString(name).replace(".png", "-screen.png"));
}

} // namespace tavrimond::test
