// The zoomable, pannable view of one image: the image passes through an optional filter, is
// shown scaled in an ImageWidget inside a scroll area, fitted to the window or zoomed about a
// point, and panned by dragging. Two previews are kept in step through its zoom signals and
// scroll bars (ImageSyncMediator).
#pragma once

#include "tavrimond/gui/previews/ImageFilter.h"
#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QWidget>

class QAction;
class QScrollArea;
class QScrollBar;
class QToolBar;
class QVBoxLayout;

namespace tavrimond {

class ImagePreviewWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr double ZOOM_IN_FACTOR = 1.25;
    static constexpr double ZOOM_OUT_FACTOR = 0.8;
    static constexpr double MAX_SCALE_FACTOR = 2.0;
    // A press becomes a drag once the mouse moved by more than this Manhattan distance.
    static constexpr int DRAG_THRESHOLD = 3;

    explicit ImagePreviewWidget(QWidget* parent = nullptr);

    virtual void setImage(const QImage& image);
    virtual void resetImage();
    // The preview's own tool actions (none here; subclasses return theirs).
    virtual QList<QAction*> actions() const;

    // For callers that scaled the image on another thread: shows `displayed` as it is, keeps
    // `source` as both the original and the transformed image, and leaves the scale alone.
    void setPreScaledImage(const QImage& source, const QImage& displayed);

    // Replaces the filter (not owned); the image is transformed again on its next update.
    void setFilter(ImageFilter* value);
    ImageFilter* getFilter() const;

    void addPlugin(ImageWidgetPlugin* plugin);
    QList<ImageWidgetPlugin*> getPlugins() const;

    // The tool bar under the view, created on the first call.
    QToolBar* addToolBar();

    ImageWidget* getImageWidget() const { return imageWidget; }
    QImage getOriginalImage() const { return originalImage; }
    QImage getTransformedImage() const { return transformedImage; }
    bool isFitToWindow() const { return fitToWindow; }
    double getScaleFactor() const { return scaleFactor; }
    double getMinScaleFactor() const { return minScaleFactor; }
    // The largest allowed scale: 2.0, or the fitted scale when that is larger, so that zooming
    // in never makes a small picture smaller than it is when fitted.
    double getMaxScaleFactor() const;

    bool isZoomInActionEnabled() const { return zoomInActionEnabled; }
    bool isZoomOutActionEnabled() const { return zoomOutActionEnabled; }
    bool isFitActionEnabled() const { return fitActionEnabled; }
    bool isMaximizeActionEnabled() const { return maximizeActionEnabled; }

    QScrollBar* horizontalScrollBar() const;
    QScrollBar* verticalScrollBar() const;
    // The scroll area's viewport, in whose coordinates zoom points are given.
    QWidget* viewport() const;

    void transformImage();
    void updateView();
    void fit();
    // Actual size, centred.
    void maximize();
    void zoomIn();
    void zoomOut();
    void scaleImage(double factor);
    // Zooms keeping the image point under the viewport point where it is.
    void scaleImageAtPoint(double factor, const QPointF& point);

    void repaintViewport();
    // Repaints the part of the image widget under the rectangle (in this widget's coordinates)
    // that the scroll area shows.
    void repaintViewport(const QRect& rect);

signals:
    void viewUpdated();
    void aboutToWheelZoom(double factor, const QPointF& viewportPos);
    void wheelZoomed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool handleImageWidgetEvent(QEvent* event);
    void updateActionStates();
    void settleScrollBars();

    ImageWidget* imageWidget = nullptr;
    ImageFilter* filter = nullptr;
    QImage originalImage;
    QImage transformedImage;
    QVBoxLayout* layout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QToolBar* toolBar = nullptr;
    double minScaleFactor = 0.0;
    double scaleFactor = 1.0;
    bool fitToWindow = true;
    bool zoomInActionEnabled = false;
    bool zoomOutActionEnabled = false;
    bool fitActionEnabled = false;
    bool maximizeActionEnabled = false;
    bool mousePressed = false;
    bool dragging = false;
    QPoint pressPosition;
    int pressHorizontalValue = 0;
    int pressVerticalValue = 0;
};

} // namespace tavrimond
