// Geometry shared by the pitch-test charts: ten strips with a gap of a quarter strip between them
// and around them, filling the chart height exactly, and the label size that fits a strip.
#pragma once

namespace tavrimond {

class PitchTestLayout {
public:
    static constexpr unsigned int STRIP_COUNT = 10;

    // Layout of a chart of width x height pixels.
    PitchTestLayout(unsigned int width, unsigned int height);

    double stripPitch() const { return a; }         // exact strip height, in pixels
    unsigned int stripHeight() const { return hs; } // round(stripPitch)
    double gap() const { return g; }                // stripPitch / 4, not rounded
    unsigned int stripWidth() const { return ws; }  // round(width - 2 gap)
    unsigned int border() const { return e; }       // round(gap): left edge of the strips
    unsigned int fontSize() const { return f; }     // stripHeight / 3, in points
    // Top row of strip `index` (0 to 9): round(gap + index x (stripPitch + gap)).
    unsigned int stripY(unsigned int index) const;
    // Whether every strip has at least one pixel.
    bool fits() const { return hs > 0 && ws > 0; }

private:
    double a;
    unsigned int hs;
    double g;
    unsigned int ws;
    unsigned int e;
    unsigned int f;
};

} // namespace tavrimond
