// The progress caption painted over both live displays: bold white text with a one-pixel black
// outline, centred at the top of the widget.
#pragma once

class QPainter;
class QString;
class QWidget;

namespace tavrimond {

namespace DisplayCaption {

void paint(QPainter& painter, const QWidget& widget, const QString& text);

}  // namespace DisplayCaption

} // namespace tavrimond
