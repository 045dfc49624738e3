// Two previews split by a draggable divider.
#include "tavrimond/gui/previews/SplitImagePreviewWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrimond {

namespace {

// An empty mask would mean no mask at all, and a pane meant to be hidden at either end of the
// split would cover the other one. A pane with nothing to show is masked to a pixel outside
// itself instead: it shows nothing yet stays laid out, so its zoom and scroll keep in step.
void setPaneMask(QWidget* pane, const QRect& area) {
    pane->setMask(area.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(area));
}

} // namespace

SplitImagePreviewWidget::SplitImagePreviewWidget(ImagePreviewWidget* first, ImagePreviewWidget* second,
                                                 QWidget* parent)
    : DualImagePreviewWidget(first, second, parent) {
    container = new QWidget(this);
    container->installEventFilter(this);
    firstPreview->setParent(container);
    secondPreview->setParent(container);
    divider = new QWidget(container);
    divider->setCursor(Qt::SplitHCursor);
    divider->setAutoFillBackground(false);
    divider->installEventFilter(this);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(container);

    toolBar = new QToolBar(this);
    toolBar->setFocusPolicy(Qt::StrongFocus);
    toolBar->addActions(sharedActions());
    layout->addWidget(toolBar);
}

void SplitImagePreviewWidget::setPreviewMode(PreviewMode mode) {
    singleMode = true;
    previewMode = mode;
    updateLayout();
    (mode == SECOND_PREVIEW ? secondPreview : firstPreview)->repaintViewport();
    emit previewModeChanged(mode);
}

void SplitImagePreviewWidget::setSplitOrientation(SplitOrientation orientation) {
    splitOrientation = orientation;
    singleMode = false;
    // A divider left at an edge is hidden and cannot be taken hold of again: asking for a split
    // brings it back to the middle.
    if (splitValue <= 0.0 || splitValue >= 1.0)
        splitValue = 0.5;
    updateLayout();
    firstPreview->repaintViewport();
    secondPreview->repaintViewport();
}

void SplitImagePreviewWidget::setSplitValue(double value) {
    singleMode = false;
    splitValue = std::clamp(value, 0.0, 1.0);
    updateLayout();
}

void SplitImagePreviewWidget::updateLayout() {
    const int w = container->width();
    const int h = container->height();
    for (ImagePreviewWidget* preview : {firstPreview, secondPreview}) {
        preview->setGeometry(0, 0, w, h);
        preview->show();
    }
    if (singleMode) {
        firstPreview->clearMask();
        secondPreview->clearMask();
        (previewMode == SECOND_PREVIEW ? secondPreview : firstPreview)->raise();
        divider->hide();
        return;
    }

    const bool vertical = splitOrientation == VERTICAL_SPLIT;
    const int size = vertical ? w : h;
    const int p = int(size * splitValue);
    if (vertical) {
        setPaneMask(firstPreview, QRect(0, 0, p, h));
        setPaneMask(secondPreview, QRect(p, 0, w - p, h));
        divider->setGeometry(p - DIVIDER_SIZE / 2, 0, DIVIDER_SIZE, h);
        divider->setCursor(Qt::SplitHCursor);
    } else {
        setPaneMask(firstPreview, QRect(0, 0, w, p));
        setPaneMask(secondPreview, QRect(0, p, w, h - p));
        divider->setGeometry(0, p - DIVIDER_SIZE / 2, w, DIVIDER_SIZE);
        divider->setCursor(Qt::SplitVCursor);
    }
    // At either end one pane fills the area and there is nothing to hold. During a drag the
    // divider stays, as hiding it would end the drag (and its mouse grab) at the edge, and the
    // user could not drag back; it goes when released there.
    divider->setVisible(dragging || (splitValue > 0.0 && splitValue < 1.0));
    divider->raise();

    // The band the divider swept since the last layout, in both previews.
    const int q = int(size * previousSplitValue);
    const int from = std::min(p, q) - DIVIDER_SIZE;
    const int to = std::max(p, q) + DIVIDER_SIZE - 1;
    const QRect band = vertical ? QRect(QPoint(from, 0), QPoint(to, h - 1)) : QRect(QPoint(0, from), QPoint(w - 1, to));
    firstPreview->repaintViewport(band);
    secondPreview->repaintViewport(band);
    previousSplitValue = splitValue;
}

void SplitImagePreviewWidget::paintDivider() {
    QPainter painter(divider);
    painter.setPen(divider->palette().color(QPalette::Mid));
    if (splitOrientation == VERTICAL_SPLIT) {
        const int x = (divider->width() - 1) / 2;
        painter.drawLine(x, 0, x, divider->height() - 1);
    } else {
        const int y = (divider->height() - 1) / 2;
        painter.drawLine(0, y, divider->width() - 1, y);
    }
}

bool SplitImagePreviewWidget::handleDividerEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        paintDivider();
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        dragging = true;
        divider->grabMouse();
        return true;
    case QEvent::MouseMove: {
        if (!dragging)
            return false;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QPoint local = container->mapFromGlobal(global);
        if (splitOrientation == VERTICAL_SPLIT)
            setSplitValue(container->width() > 0 ? double(local.x()) / container->width() : 0.5);
        else
            setSplitValue(container->height() > 0 ? double(local.y()) / container->height() : 0.5);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dragging)
            return false;
        dragging = false;
        divider->releaseMouse();
        updateLayout();
        return true;
    default:
        return false;
    }
}

bool SplitImagePreviewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container && event->type() == QEvent::Resize) {
        updateLayout();
        return false;
    }
    if (watched == divider)
        return handleDividerEvent(event);
    return DualImagePreviewWidget::eventFilter(watched, event);
}

} // namespace tavrimond
