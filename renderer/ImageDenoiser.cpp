// Denoising of rendered frames: isolated fireflies are replaced by their neighbourhood median,
// then an edge-stopping (bilateral) filter whose colour range follows the frame's own noise level,
// so a well-converged frame is barely touched, a noisy one is smoothed, and the sharp colour steps
// between lens stripes stay where they are; last, along edges that run with the rows or columns
// (the lens stripes) pixels are averaged along the edge, which evens out how much of each pixel
// the samples found on either side. On a path-traced 1280 x 720 frame this costs a small part of
// the render, where non-local means took seconds for no better result against a converged render.
#include "renderer/ImageDenoiser.h"

#include "common/StatusBuilder.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tavrimond {

namespace {

// Window of the bilateral filter and the spread of its spatial weights (pixels). The error of a
// path-traced frame against its converged picture sits mostly along edges; a wider window gains
// nothing there and only costs time.
constexpr int filterDiameter = 5;
constexpr double spatialSigma = 1.5;
// The colour range, as a multiple of the estimated luma noise. The range compares the summed
// absolute difference of the three channels; steps between neighbouring lens stripes are far
// larger than this even in noisy frames.
constexpr double rangePerNoise = 15.0;
constexpr double maximumNoise = 30.0;
// Rows are filtered in bands, between which progress is reported; each band reads this many rows
// beyond its own on either side, so bands join as if the frame were filtered whole.
constexpr int bandHeight = 64;
constexpr int bandOverlap = filterDiameter / 2;
// Luma step above all but one neighbour that makes a pixel a firefly, at the least.
constexpr double fireflyStep = 64.0;
// Window over which the steps across and along an edge are summed, and how many times the steps
// across must outweigh those along for the pixel to count as on an edge that runs with an axis:
// twelve lets an edge lean by about half a pixel over the window, so curved edges stay sharp.
constexpr int edgeWindow = 9;
constexpr float dominance = 12.0f;

// Immerkaer's fast noise estimate on the luma: the Laplacian-like kernel cancels smooth
// shading and leaves the pixel noise.
double noiseOfGrey(const cv::Mat& grey) {
    if (grey.cols < 3 || grey.rows < 3)
        return 0.0;
    cv::Mat values;
    grey.convertTo(values, CV_32F);
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 1, -2, 1, -2, 4, -2, 1, -2, 1);
    cv::Mat response;
    cv::filter2D(values, response, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    const cv::Rect inner(1, 1, grey.cols - 2, grey.rows - 2);
    const double total = cv::sum(cv::abs(response(inner)))[0];
    return total * std::sqrt(CV_PI / 2.0) / (6.0 * inner.width * inner.height);
}

double luma(const cv::Vec3b& rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

// Replaces pixels far brighter than all but one of their eight neighbours by the median of their
// 3 x 3 neighbourhood: single-path fireflies (also two side by side) that an edge-stopping filter
// would keep as an edge. A thin bright line, such as a lens stripe one pixel wide, has two bright
// neighbours along it and stays. (Dark pixels are left alone: on rendered prints the dark ones
// are mostly thin detail, and removing them moved frames away from the converged picture.)
void removeFireflies(cv::Mat& rgb, double noise) {
    if (rgb.rows < 3 || rgb.cols < 3)
        return;
    cv::Mat median;
    cv::medianBlur(rgb, median, 3);
    const cv::Mat source = rgb.clone();
    const double threshold = std::max(fireflyStep, 6.0 * noise);
    cv::parallel_for_(cv::Range(0, rgb.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* med = median.ptr<cv::Vec3b>(y);
            auto* out = rgb.ptr<cv::Vec3b>(y);
            for (int x = 0; x < rgb.cols; ++x) {
                const double centre = luma(source.at<cv::Vec3b>(y, x));
                if (centre - luma(med[x]) <= threshold)
                    continue;  // nearly every pixel: not even far above its median
                double brightest = 0.0, second = 0.0;
                for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, rgb.rows - 1); ++ny)
                    for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, rgb.cols - 1); ++nx) {
                        if (nx == x && ny == y)
                            continue;
                        const double l = luma(source.at<cv::Vec3b>(ny, nx));
                        second = std::max(second, std::min(l, brightest));
                        brightest = std::max(brightest, l);
                    }
                if (centre - second > threshold)
                    out[x] = med[x];
            }
        }
    });
}

// Along edges that run with a frame axis (the lens stripes of a print, whose lenses run with the
// frame's rows or columns), neighbours along the edge share the same true value: the error left
// there is how much of each pixel the few samples found on either side. Where the differences
// across one axis dominate those along it, the pixel is averaged with its neighbours along the
// edge only, which evens that out without softening the step across it.
void smoothAlongAxisEdges(cv::Mat& rgb, double noise) {
    if (rgb.rows < edgeWindow || rgb.cols < edgeWindow)
        return;
    // Signed steps to the right and downward neighbour, summed over the window per channel: along
    // an edge the noise steps up and down and cancels, across it every row steps the same way.
    // Channels apart: a red to blue edge can keep the same luma.
    cv::Mat values;
    rgb.convertTo(values, CV_32FC3);
    cv::Mat dx = cv::Mat::zeros(values.size(), CV_32FC3), dy = cv::Mat::zeros(values.size(), CV_32FC3);
    cv::subtract(values.colRange(1, values.cols), values.colRange(0, values.cols - 1), dx.colRange(0, values.cols - 1));
    cv::subtract(values.rowRange(1, values.rows), values.rowRange(0, values.rows - 1), dy.rowRange(0, values.rows - 1));
    cv::Mat sumX, sumY;
    cv::boxFilter(dx, sumX, -1, cv::Size(edgeWindow, edgeWindow), cv::Point(-1, -1), false, cv::BORDER_REFLECT);
    cv::boxFilter(dy, sumY, -1, cv::Size(edgeWindow, edgeWindow), cv::Point(-1, -1), false, cv::BORDER_REFLECT);
    cv::Mat across, along;
    cv::transform(cv::abs(sumX), across, cv::Matx13f(1.0f, 1.0f, 1.0f));
    cv::transform(cv::abs(sumY), along, cv::Matx13f(1.0f, 1.0f, 1.0f));
    // An edge at all: the summed steps across stand well above what noise alone makes.
    const float present = float(edgeWindow) * float(std::max(24.0, 3.0 * noise));
    // Binomial weights along the edge; few pixels lie on such edges, so they are averaged where
    // needed instead of smoothing the whole frame twice.
    constexpr int reach = edgeWindow / 2;
    constexpr int weights[edgeWindow] = {1, 8, 28, 56, 70, 56, 28, 8, 1};
    const cv::Mat source = rgb.clone();
    cv::parallel_for_(cv::Range(0, rgb.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* a = across.ptr<float>(y);
            const float* b = along.ptr<float>(y);
            auto* out = rgb.ptr<cv::Vec3b>(y);
            for (int x = 0; x < rgb.cols; ++x) {
                int dx = 0, dy = 0;
                if (a[x] > present && a[x] > dominance * b[x])
                    dy = 1;  // steps across columns: a vertical edge, averaged along its column
                else if (b[x] > present && b[x] > dominance * a[x])
                    dx = 1;
                else
                    continue;
                int sum[3] = {0, 0, 0};
                for (int k = -reach; k <= reach; ++k) {
                    // Mirrored at the frame's border, as the sums above are.
                    int sx = x + k * dx, sy = y + k * dy;
                    sx = sx < 0 ? -sx : (sx >= rgb.cols ? 2 * rgb.cols - 2 - sx : sx);
                    sy = sy < 0 ? -sy : (sy >= rgb.rows ? 2 * rgb.rows - 2 - sy : sy);
                    const cv::Vec3b& p = source.at<cv::Vec3b>(sy, sx);
                    const int w = weights[k + reach];
                    sum[0] += w * p[0];
                    sum[1] += w * p[1];
                    sum[2] += w * p[2];
                }
                out[x] = cv::Vec3b(uchar((sum[0] + 128) >> 8), uchar((sum[1] + 128) >> 8), uchar((sum[2] + 128) >> 8));
            }
        }
    });
}

} // namespace

ImageDenoiser::ImageDenoiser() : statusController(std::make_shared<StatusController>()) {}

void ImageDenoiser::setStatusController(std::shared_ptr<StatusController> controller) {
    statusController = controller ? std::move(controller) : std::make_shared<StatusController>();
}

void ImageDenoiser::reportProgress(double fraction) const {
    const std::shared_ptr<StatusController> controller = statusController;
    controller->setStatus(StatusBuilder::builder()
                              ->setMessage(QCoreApplication::translate("ImageDenoiser", "Denoising..."))
                              ->setDescription(QCoreApplication::translate("ImageDenoiser", "Denoising"))
                              ->setValue(static_cast<unsigned char>(std::lround(100.0 * std::clamp(fraction, 0.0, 1.0))))
                              ->setIndeterminate(false)
                              ->setInterruptible(true)
                              ->setState(Status::RUNNING)
                              ->build());
}

double ImageDenoiser::estimateNoise(const QImage& image) {
    if (image.isNull())
        return 0.0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                       std::size_t(grey.bytesPerLine()));
    return noiseOfGrey(view);
}

QImage ImageDenoiser::denoise(const QImage& image) const {
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    try {
        const int w = rgb.width(), h = rgb.height();
        const cv::Mat input(h, w, CV_8UC3, const_cast<uchar*>(rgb.constBits()), std::size_t(rgb.bytesPerLine()));
        cv::Mat grey;
        cv::cvtColor(input, grey, cv::COLOR_RGB2GRAY);
        const double noise = std::min(noiseOfGrey(grey), maximumNoise);
        cv::Mat working = input.clone();
        removeFireflies(working, noise);
        // The estimate sees the luma, whose noise is lower than each channel's, and the range
        // compares three channels at once: hence the generous factor.
        const double rangeSigma = rangePerNoise * noise;

        reportProgress(0.0);
        QImage result(w, h, QImage::Format_RGB888);
        cv::Mat output(h, w, CV_8UC3, result.bits(), std::size_t(result.bytesPerLine()));
        cv::Mat band;
        for (int top = 0; top < h; top += bandHeight) {
            const int bottom = std::min(h, top + bandHeight);
            const int from = std::max(0, top - bandOverlap);
            const int to = std::min(h, bottom + bandOverlap);
            cv::bilateralFilter(working.rowRange(from, to), band, filterDiameter, rangeSigma, spatialSigma);
            band.rowRange(top - from, bottom - from).copyTo(output.rowRange(top, bottom));
            reportProgress(0.9 * double(bottom) / h);
        }
        smoothAlongAxisEdges(output, noise);
        reportProgress(1.0);
        return result;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Denoising error:" << error.what();
        return rgb;
    }
}

} // namespace tavrimond
