// Base of the overlay tools drawn over a preview image (bandings, margins, status text, focus,
// depth ruler). The host image widget paints them after the image and hands them its input.
#pragma once

#include "data/ValidationErrors.h"

#include <QAction>
#include <QList>
#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace tavrimond {

class ImageWidget;

class ImageWidgetPlugin : public QObject {
    Q_OBJECT

public:
    explicit ImageWidgetPlugin(QObject* parent = nullptr);

    // Called by ImageWidget::addPlugin before it adopts the plugin.
    virtual void setImageWidget(ImageWidget* widget);
    virtual bool isEnabled() const;
    // Stores the flag and repaints the host at once (when there is one).
    virtual void setEnabled(bool value);
    virtual void repaint();

    // Draws the tool; called inside the host's paint event while the tool is enabled and
    // valid. Implementations open their own QPainter on the host widget.
    virtual void paint(QPaintEvent* event) = 0;

    // Input handlers: by default they do nothing and leave the event's accepted flag alone. A
    // tool that consumes a wheel event accepts it, which stops later tools and the zoom.
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void wheelEvent(QWheelEvent* event);
    virtual void keyPressEvent(QKeyEvent* event);

    // Actions the tool offers for a tool bar.
    virtual QList<QAction*> getActions();

    // The width of the strip along the left edge of the host's visible part that the tool keeps
    // for itself while it is drawn (a ruler with its handle): texts over the preview are laid out
    // right of it. None by default.
    virtual int leftStripWidth() const;

    // Whether the tool can work with its current data; when not, the host shows getErrors()
    // in place of this tool and the tools after it.
    virtual bool isValid() const = 0;
    virtual ValidationErrors getErrors() const = 0;

protected:
    ImageWidget* imageWidget = nullptr;
    // Subclasses append their actions (children of the plugin) in their constructors.
    QList<QAction*> actions;
    bool enabled = false;
};

} // namespace tavrimond
