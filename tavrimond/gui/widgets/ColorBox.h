// Colour swatch that opens a colour dialog when pressed; optionally drawn as a frame only.
#pragma once

#include <QColor>
#include <QWidget>

namespace tavrimond {

class ColorBox : public QWidget {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);

    QColor getColor() const;
    // Stores, repaints and emits colorSelected on every call, also for an unchanged colour and
    // for colours set by the program, so receivers that write it back see their own writes.
    void setColor(const QColor& color);

    int getFrameSize() const;
    // frameSize > 0 paints a coloured ring of that width around a transparent middle; no repaint.
    void setFrameSize(int frameSize);

signals:
    void colorSelected(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color;
    int frameSize = 0;
};

} // namespace tavrimond
