// The limits of a print, and its size in pixels as the interlacing job makes it: one place for
// the validators of the window, the headless command and the job, so that they cannot disagree.
#pragma once

namespace tavrimond {

namespace PrintLimits {

// Lenses per inch (optical and mechanical pitch).
inline constexpr double MIN_PITCH = 1;
inline constexpr double MAX_PITCH = 1000;
// Pixels per inch of the printing device.
inline constexpr double MIN_RESOLUTION = 10;
inline constexpr double MAX_RESOLUTION = 10353;
// Width and height of the print, in inches.
inline constexpr double MIN_SIZE = 0.5;
inline constexpr double MAX_SIZE = 100;
// Largest width or height of a made image (print or chart), in pixels.
inline constexpr int MAX_IMAGE_PIXELS = 144000;

// The print's width and height in pixels, each rounded half away from zero.
struct PrintPixels {
    double width = 0;
    double height = 0;
};

// The print of the given total size in inches (margins included) as the job makes it. With
// vertical lenses the width runs along the device's horizontal resolution; horizontal lenses
// turn the print a quarter turn, so its width runs along the vertical resolution and its height
// along the horizontal one.
PrintPixels printPixels(double totalWidth, double totalHeight, double horizontalResolution,
                        double verticalResolution, bool verticalLenses);

// Whether the width, and the height, of those pixels exceed MAX_IMAGE_PIXELS (a size that is not
// a number exceeds it too).
bool widthTooLarge(const PrintPixels& pixels);
bool heightTooLarge(const PrintPixels& pixels);

} // namespace PrintLimits

} // namespace tavrimond
