// Drawing shared by the small sketches of the forms (curve plot, page sketch).
#pragma once

class QPainter;

namespace tavrimond::SketchUtils {

// A dotted grey grid cutting the area into quarters, and a solid grey frame around it.
void paintQuarterGrid(QPainter& painter, int width, int height);

} // namespace tavrimond::SketchUtils
