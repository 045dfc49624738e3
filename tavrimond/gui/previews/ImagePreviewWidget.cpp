// The zoomable, pannable view of one image.
#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include "common/ImageUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

// The fit scale is computed from the viewport as it is when no scroll bars show, which
// QAbstractScrollArea keeps to itself.
class PreviewScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    using QScrollArea::maximumViewportSize;
};

} // namespace

// The image widget sits inside a scroll area. This widget filters both the viewport, for wheel
// zoom, and the image widget, for drag panning.
ImagePreviewWidget::ImagePreviewWidget(QWidget* parent) : QWidget(parent) {
    imageWidget = new ImageWidget(this);
    imageWidget->setAlignment(Qt::AlignCenter);
    imageWidget->setObjectName(QStringLiteral("ImageWidget"));
    imageWidget->setCursor(Qt::OpenHandCursor);
    imageWidget->installEventFilter(this);

    scrollArea = new PreviewScrollArea(this);
    scrollArea->setWidget(imageWidget);
    // A resizable widget lets the label fill a viewport larger than the pixmap, so the centred
    // alignment applies.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->viewport()->installEventFilter(this);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scrollArea);
    setLayout(layout);
}

// The image is kept untransformed, so a later filter update can transform it again.
void ImagePreviewWidget::setImage(const QImage& image) {
    qDebug() << "ImagePreviewWidget::setImage - image size:" << image.size() << "null:" << image.isNull();
    originalImage = image;
    transformImage();
}

void ImagePreviewWidget::resetImage() {
    originalImage = ImageUtils::NULL_IMAGE;
    transformImage();
}

QList<QAction*> ImagePreviewWidget::actions() const { return {}; }

// The filter is not applied here. transformedImage is set to the source so that action states and
// later zooms use the source's size, and scaleFactor and fitToWindow are left as they are.
void ImagePreviewWidget::setPreScaledImage(const QImage& source, const QImage& displayed) {
    originalImage = source;
    transformedImage = source;
    imageWidget->setPixmap(QPixmap::fromImage(displayed));
    // Resizing to the size hint makes the scroll ranges cover the displayed pixmap.
    imageWidget->resize(imageWidget->sizeHint());
    updateActionStates();
    scrollArea->viewport()->update();
    emit viewUpdated();
}

// Disconnecting the old filter stops its updates from reaching this preview. No transform happens
// here; it waits for the filter's next filterUpdated or a new image.
void ImagePreviewWidget::setFilter(ImageFilter* value) {
    if (filter)
        disconnect(filter, nullptr, this, nullptr);
    filter = value;
    if (filter)
        connect(filter, &ImageFilter::filterUpdated, this, &ImagePreviewWidget::transformImage);
    imageWidget->setFilter(filter);
}

ImageFilter* ImagePreviewWidget::getFilter() const { return filter; }

void ImagePreviewWidget::addPlugin(ImageWidgetPlugin* plugin) { imageWidget->addPlugin(plugin); }

QList<ImageWidgetPlugin*> ImagePreviewWidget::getPlugins() const { return imageWidget->getPlugins(); }

// The tool bar is added to the layout after the scroll area, so it sits below the view.
QToolBar* ImagePreviewWidget::addToolBar() {
    if (!toolBar) {
        toolBar = new QToolBar(this);
        layout->addWidget(toolBar);
    }
    return toolBar;
}

// Example: a small picture whose fitted scale is 3.5 gets a maximum of 3.5 rather than 2.0.
double ImagePreviewWidget::getMaxScaleFactor() const { return std::max(MAX_SCALE_FACTOR, minScaleFactor); }

QScrollBar* ImagePreviewWidget::horizontalScrollBar() const { return scrollArea->horizontalScrollBar(); }

QScrollBar* ImagePreviewWidget::verticalScrollBar() const { return scrollArea->verticalScrollBar(); }

QWidget* ImagePreviewWidget::viewport() const { return scrollArea->viewport(); }

// The filter may itself return a null image, which then shows nothing.
void ImagePreviewWidget::transformImage() {
    qDebug() << "ImagePreviewWidget::transformImage - originalImage null:" << originalImage.isNull()
             << "has filter:" << (filter != nullptr);
    if (originalImage.isNull())
        transformedImage = ImageUtils::NULL_IMAGE;
    else if (filter)
        transformedImage = filter->transform(originalImage);
    else
        transformedImage = originalImage;
    qDebug() << "ImagePreviewWidget::transformImage - transformedImage size:" << transformedImage.size();
    updateView();
}

void ImagePreviewWidget::updateView() {
    qDebug() << "ImagePreviewWidget::updateView - transformedImage null:" << transformedImage.isNull()
             << "size:" << transformedImage.size() << "fitToWindow:" << fitToWindow;
    if (transformedImage.isNull()) {
        qDebug() << "ImagePreviewWidget::updateView - transformedImage is null, setting empty pixmap";
        imageWidget->setPixmap(QPixmap());
    } else if (fitToWindow) {
        // maximumViewportSize is the viewport without scroll bars, so a fitted image does not make
        // bars appear. Example: an 800x600 area and a 1600x900 image give a scale of min(600/900,
        // 800/1600) = 0.5, shown at 800x450.
        const QSize available = static_cast<PreviewScrollArea*>(scrollArea)->maximumViewportSize();
        const QImage scaled = transformedImage.scaled(available, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        qDebug() << "ImagePreviewWidget::updateView - fitToWindow: scaledImage size:" << scaled.size();
        imageWidget->setPixmap(QPixmap::fromImage(scaled));
        scaleFactor = std::min(double(available.height()) / transformedImage.height(),
                               double(available.width()) / transformedImage.width());
        // The fitted scale becomes the lower bound, so zooming out stops at the fitted size.
        minScaleFactor = scaleFactor;
    } else {
        // The target size is truncated; e.g. 1601 * 0.5 gives 800.
        const QSize target(int(transformedImage.width() * scaleFactor), int(transformedImage.height() * scaleFactor));
        const QImage scaled = transformedImage.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        qDebug() << "ImagePreviewWidget::updateView - NOT fitToWindow: scaledImage size:" << scaled.size();
        imageWidget->setPixmap(QPixmap::fromImage(scaled));
        imageWidget->resize(imageWidget->sizeHint());
    }
    updateActionStates();
    scrollArea->viewport()->update();
    emit viewUpdated();
}

// qFuzzyCompare keeps an action from staying enabled when repeated multiplications leave the scale
// a hair away from its limit.
void ImagePreviewWidget::updateActionStates() {
    if (transformedImage.isNull()) {
        zoomInActionEnabled = zoomOutActionEnabled = fitActionEnabled = maximizeActionEnabled = false;
        return;
    }
    zoomInActionEnabled = scaleFactor < getMaxScaleFactor() && !qFuzzyCompare(scaleFactor, getMaxScaleFactor());
    zoomOutActionEnabled = scaleFactor > minScaleFactor && !qFuzzyCompare(scaleFactor, minScaleFactor);
    fitActionEnabled = !fitToWindow;
    // In fit mode, actual size stays enabled even if the fitted scale is 1, because it still
    // leaves fit mode.
    maximizeActionEnabled = fitToWindow || !qFuzzyCompare(scaleFactor, 1.0);
}

void ImagePreviewWidget::fit() {
    if (!fitActionEnabled)
        return;
    fitToWindow = true;
    updateView();
}

void ImagePreviewWidget::maximize() {
    if (!maximizeActionEnabled)
        return;
    // The scroll bars are settled before centring so that their ranges match the new size. For
    // example, a range of 0..400 centres at 200.
    scaleFactor = 1.0;
    fitToWindow = false;
    updateView();
    settleScrollBars();
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

void ImagePreviewWidget::zoomIn() {
    if (!zoomInActionEnabled)
        return;
    // Integer division: a width of 801 gives a centre of 400.
    const QRect area = viewport()->rect();
    scaleImageAtPoint(ZOOM_IN_FACTOR, QPointF((area.width() - 1) / 2, (area.height() - 1) / 2));
}

void ImagePreviewWidget::zoomOut() {
    if (!zoomOutActionEnabled)
        return;
    const QRect area = viewport()->rect();
    scaleImageAtPoint(ZOOM_OUT_FACTOR, QPointF((area.width() - 1) / 2, (area.height() - 1) / 2));
}

void ImagePreviewWidget::scaleImage(double factor) {
    fitToWindow = false;
    // Unlike zoomIn and zoomOut, this skips the action checks and keeps no point fixed. Example:
    // 1.8 * 1.25 = 2.25 is clamped to 2.0.
    scaleFactor = std::min(getMaxScaleFactor(), std::max(minScaleFactor, factor * scaleFactor));
    updateView();
}

void ImagePreviewWidget::scaleImageAtPoint(double factor, const QPointF& point) {
    if (transformedImage.isNull())
        return;
    const double s = scaleFactor;
    const double n = std::min(getMaxScaleFactor(), std::max(minScaleFactor, factor * s));
    // At a limit, the zoom returns before leaving fit mode, so a wheel zoom at the fitted scale
    // changes nothing.
    if (qFuzzyCompare(n, s))
        return;

    // The anchor is computed from the pixmap as it is shown (its size is truncated from the
    // scale), so that the point under the pointer stays put to within a pixel also far from
    // the image's origin.
    const double w = transformedImage.width();
    const double h = transformedImage.height();
    const QSize oldShown = imageWidget->pixmap().size();
    // An empty pixmap falls back to the scale factor itself.
    const double sx = oldShown.width() > 0 ? oldShown.width() / w : s;
    const double sy = oldShown.height() > 0 ? oldShown.height() / h : s;
    const int vw = viewport()->width();
    const int vh = viewport()->height();
    // The label centres a pixmap smaller than the viewport on whole pixels.
    const double ox = std::max(0, (vw - oldShown.width()) / 2);
    const double oy = std::max(0, (vh - oldShown.height()) / 2);
    // The image point under the pointer. Example: scroll 100, point 200, offset 0, shown scale 0.5
    // gives ix = 600.
    const double ix = (horizontalScrollBar()->value() + point.x() - ox) / sx;
    const double iy = (verticalScrollBar()->value() + point.y() - oy) / sy;

    fitToWindow = false;
    scaleFactor = n;
    // The new pixmap and the settled ranges must be in place before the scroll values are set
    // below.
    updateView();
    settleScrollBars();

    const QSize newShown = imageWidget->pixmap().size();
    const double nsx = newShown.width() / w;
    const double nsy = newShown.height() / h;
    const double nx = std::max(0, (viewport()->width() - newShown.width()) / 2);
    const double ny = std::max(0, (viewport()->height() - newShown.height()) / 2);
    // Continuing the example at a new scale of 0.625 with offset 0: 375 - 200 = 175. The scroll
    // bar clamps the value to its range.
    horizontalScrollBar()->setValue(int(std::lround(nx + nsx * ix - point.x())));
    verticalScrollBar()->setValue(int(std::lround(ny + nsy * iy - point.y())));
}

void ImagePreviewWidget::settleScrollBars() {
    // The scroll area shows or hides its bars, and so resizes its viewport and sets the bars'
    // ranges, through queued calls. Run them now, so that scroll values set right after a zoom
    // are not clamped to the ranges of the previous scale.
    for (int round = 0; round < 3; ++round) {
        // Repeating the rounds also runs events posted while the previous ones were handled.
        QCoreApplication::sendPostedEvents(viewport(), 0);
        QCoreApplication::sendPostedEvents(scrollArea, 0);
    }
}

void ImagePreviewWidget::repaintViewport() { imageWidget->repaint(); }

void ImagePreviewWidget::repaintViewport(const QRect& rect) {
    // Both rectangles are mapped into image-widget coordinates. Intersecting them repaints only
    // the visible part, and nothing when they do not overlap.
    const QRect target(imageWidget->mapFrom(this, rect.topLeft()), rect.size());
    const QWidget* view = viewport();
    const QRect shown(imageWidget->mapFrom(view, QPoint(0, 0)), view->size());
    const QRect part = target & shown;
    if (!part.isEmpty())
        imageWidget->repaint(part);
}

// Only fit mode rescales on resize; otherwise the scale is kept and the scroll area adjusts its
// ranges.
void ImagePreviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitToWindow)
        updateView();
}

bool ImagePreviewWidget::eventFilter(QObject* watched, QEvent* event) {
    // aboutToWheelZoom lets the mediator zoom the other preview at the same point before this one
    // zooms, and wheelZoomed ends that zoom. Returning true keeps the scroll area from scrolling
    // on the wheel.
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const double factor = wheel->angleDelta().y() > 0 ? ZOOM_IN_FACTOR : ZOOM_OUT_FACTOR;
        const QPointF position = wheel->position();
        emit aboutToWheelZoom(factor, position);
        scaleImageAtPoint(factor, position);
        emit wheelZoomed();
        return true;
    }
    if (watched == imageWidget)
        return handleImageWidgetEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool ImagePreviewWidget::handleImageWidgetEvent(QEvent* event) {
    switch (event->type()) {
    // Returning false lets the image widget and its tools still receive the press.
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Global coordinates keep the drag distance steady while scrolling moves the widget under
        // the mouse.
        pressPosition = mouse->globalPosition().toPoint();
        pressHorizontalValue = horizontalScrollBar()->value();
        pressVerticalValue = verticalScrollBar()->value();
        mousePressed = true;
        dragging = false;
        return false;
    }
    case QEvent::MouseMove: {
        if (!mousePressed)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint d = mouse->globalPosition().toPoint() - pressPosition;
        if (!dragging) {
            // Example: a move of (2, 1) has a Manhattan length of 3, which is not above 3, so the
            // press is not yet a drag.
            if (d.manhattanLength() <= DRAG_THRESHOLD)
                return false;
            if (!imageWidget->panEnabled) {
                // A tool holds the mouse: this press never becomes a drag.
                mousePressed = false;
                return false;
            }
            dragging = true;
            imageWidget->setCursor(Qt::ClosedHandCursor);
        }
        // Values are set from the press state minus the whole distance, not step by step. Dragging
        // right by 50 lowers the horizontal value by 50.
        horizontalScrollBar()->setValue(pressHorizontalValue - d.x());
        verticalScrollBar()->setValue(pressVerticalValue - d.y());
        // Moves during a drag are consumed so that tools do not see them.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !mousePressed)
            return false;
        mousePressed = false;
        imageWidget->setCursor(Qt::OpenHandCursor);
        // A release that ends a drag is consumed so that it is not taken as a click; a plain
        // click's release passes through.
        if (dragging) {
            dragging = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace tavrimond
