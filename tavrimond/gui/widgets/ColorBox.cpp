// Colour swatch with a colour dialog.
#include "tavrimond/gui/widgets/ColorBox.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrimond {

ColorBox::ColorBox(QWidget* parent) : QWidget(parent) {}

QColor ColorBox::getColor() const {
    return color;
}

// Stores the colour and repaints before emitting, so receivers already see the new swatch on
// screen.
void ColorBox::setColor(const QColor& color) {
    this->color = color;
    repaint();
    emit colorSelected(color);
}

int ColorBox::getFrameSize() const {
    return frameSize;
}

void ColorBox::setFrameSize(int frameSize) {
    this->frameSize = frameSize;
}

// Any mouse button opens the modal dialog, seeded with the current colour.
void ColorBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // DontUseNativeDialog asks for Qt's own dialog instead of the platform one.
    const QColor chosen =
        QColorDialog::getColor(color, this, tr("Colors"), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour, so the colour stays and no colorSelected is
    // emitted.
    if (chosen.isValid())
        setColor(chosen);
}

// The outline runs to w - 1 and h - 1 so that the 1-pixel pen stays inside the widget. With
// frameSize 3 on a 20×10 box, the inner square goes from (3,3) to (16,6), and subtracting it
// leaves a 3-pixel ring.
void ColorBox::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w - 1, 0);
    path.lineTo(w - 1, h - 1);
    path.lineTo(0, h - 1);
    path.lineTo(0, 0);
    if (frameSize > 0) {
        const int f = frameSize;
        QPainterPath inner;
        inner.moveTo(f, f);
        inner.lineTo(w - 1 - f, f);
        inner.lineTo(w - 1 - f, h - 1 - f);
        inner.lineTo(f, h - 1 - f);
        inner.lineTo(f, f);
        path = path.subtracted(inner);
    }
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawPath(path);
}

} // namespace tavrimond
