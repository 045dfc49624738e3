// The camera sweep of a simulation video: first angle, step per frame and frame count.
#pragma once

namespace tavrimond {

class VideoParams {
public:
    VideoParams() = default;
    VideoParams(double startAngle, double angleIncrement, int frames)
        : start(startAngle), increment(angleIncrement), frameCount(frames) {}

    // Radians; frame i is rendered at startAngle() + i × angleIncrement().
    double startAngle() const { return start; }
    double angleIncrement() const { return increment; }
    int frames() const { return frameCount; }

private:
    double start = 0.0;
    double increment = 0.0;
    int frameCount = 0;
};

} // namespace tavrimond
