// The label that shows a preview's pixmap and hosts the chain of overlay tools. It paints the
// image, then each tool in registration order, and hands mouse, key and wheel input to the tools
// before its own handling. Zoom and scrolling belong to the enclosing ImagePreviewWidget.
#pragma once

#include "tavrimond/gui/previews/ImageFilter.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QLabel>
#include <QList>
#include <QRect>

namespace tavrimond {

class ImageWidget : public QLabel {
    Q_OBJECT

public:
    explicit ImageWidget(QWidget* parent = nullptr);

    // Gives the plugin this widget, adopts it as a child and appends it to the chain.
    void addPlugin(ImageWidgetPlugin* plugin);
    QList<ImageWidgetPlugin*> getPlugins() const;

    // The filter whose validity gates painting; not owned, may be shared by several widgets.
    void setFilter(ImageFilter* value);
    ImageFilter* getFilter() const;

    // The part of this widget that was visible at the most recent paint: inside a scroll area
    // that is the scrolled-to part, not the whole (possibly much larger) label nor a partial
    // repaint band, so rulers and status texts placed from it stay on screen while zoomed.
    QRect getViewport() const;
    // The viewport less the strips that the drawn tools keep along its left edge: where a text
    // over the preview stays clear of them.
    QRect getTextArea() const;

    // Written by tools that take hold of something under the mouse on a press; the preview
    // reads it when a drag pan would start.
    bool panEnabled = true;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // A centred box with the bold title and the messages below it, over the given area.
    void showErrors(const QString& title, const QList<QString>& messages, const QRect& area);

private:
    QRect visiblePart() const;
    template <typename Event, typename Handler> void dispatch(Event* event, Handler handler);

    QRect viewport{0, 0, -1, -1};
    QList<ImageWidgetPlugin*> plugins;
    ImageFilter* filter = nullptr;
};

} // namespace tavrimond
