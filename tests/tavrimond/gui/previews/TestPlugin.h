// A configurable overlay tool for tests: paints a coloured square at a chosen spot, records the
// input it is given and may accept wheel events or hold the mouse like the focus tool.
#pragma once

#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrimond::test {

class TestPlugin : public ImageWidgetPlugin {
public:
    TestPlugin(QColor color, QRect square, bool valid = true)
        : color(color), square(square), valid(valid) {}

    void paint(QPaintEvent*) override {
        ++paints;
        QPainter painter(imageWidget);
        painter.fillRect(square, color);
    }
    bool isValid() const override {
        ++validityQuestions;
        return valid;
    }
    ValidationErrors getErrors() const override { return errors; }

    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        if (holdsMouse)
            imageWidget->panEnabled = false;
        if (acceptsMouse)
            event->accept();
    }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    void mouseReleaseEvent(QMouseEvent*) override {
        ++releases;
        if (holdsMouse)
            imageWidget->panEnabled = true;
    }
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        if (acceptsWheel)
            event->accept();
    }
    void addAction(QAction* action) { actions.append(action); }

    QColor color;
    QRect square;
    bool valid = true;
    bool acceptsWheel = false;
    bool acceptsMouse = false;
    bool holdsMouse = false;
    ValidationErrors errors;
    int paints = 0;
    mutable int validityQuestions = 0;
    int presses = 0;
    int moves = 0;
    int releases = 0;
    int wheels = 0;
};

} // namespace tavrimond::test
