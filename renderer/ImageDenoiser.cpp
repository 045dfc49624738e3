// Denoising of rendered frames: isolated fireflies are replaced by their neighbourhood
// median, then non-local means with a strength set from the frame's own noise level, so a
// well-converged frame is barely touched and a noisy one is smoothed hard.
#include "renderer/ImageDenoiser.h"

#include "common/StatusBuilder.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace {

// Patch and search window of non-local means; rows of this many pixels around a strip are
// enough for the strip's own rows to come out as if the image were processed whole.
constexpr int templateWindow = 7;
constexpr int searchWindow = 15;
constexpr int stripOverlap = searchWindow / 2 + templateWindow / 2 + 2;
constexpr int stripHeight = 64;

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

// Replaces pixels far brighter than the median of their 3 x 3 neighbourhood: single-path
// fireflies that non-local means would keep because no other patch resembles them.
void removeFireflies(cv::Mat& bgr, double noise) {
    cv::Mat median;
    cv::medianBlur(bgr, median, 3);
    const double threshold = std::max(64.0, 6.0 * noise);
    for (int y = 0; y < bgr.rows; ++y) {
        auto* row = bgr.ptr<cv::Vec3b>(y);
        const auto* med = median.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const double luma = 0.114 * row[x][0] + 0.587 * row[x][1] + 0.299 * row[x][2];
            const double around = 0.114 * med[x][0] + 0.587 * med[x][1] + 0.299 * med[x][2];
            if (luma - around > threshold)
                row[x] = med[x];
        }
    }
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
        cv::Mat bgr;
        cv::cvtColor(input, bgr, cv::COLOR_RGB2BGR);
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        const double noise = noiseOfGrey(grey);
        removeFireflies(bgr, noise);
        // The estimate sees the luma, whose noise is lower than each channel's; a strength
        // equal to it removes most noise while edges keep their patches apart.
        const float strength = float(std::clamp(noise, 2.0, 30.0));

        reportProgress(0.0);
        cv::Mat filtered(h, w, CV_8UC3);
        for (int top = 0; top < h; top += stripHeight) {
            const int bottom = std::min(h, top + stripHeight);
            const int from = std::max(0, top - stripOverlap);
            const int to = std::min(h, bottom + stripOverlap);
            cv::Mat strip;
            cv::fastNlMeansDenoisingColored(bgr.rowRange(from, to), strip, strength, strength, templateWindow,
                                            searchWindow);
            strip.rowRange(top - from, bottom - from).copyTo(filtered.rowRange(top, bottom));
            reportProgress(double(bottom) / h);
        }

        QImage result(w, h, QImage::Format_RGB888);
        cv::Mat output(h, w, CV_8UC3, result.bits(), std::size_t(result.bytesPerLine()));
        cv::cvtColor(filtered, output, cv::COLOR_BGR2RGB);
        return result;
    } catch (const std::exception& error) {
        qWarning().noquote() << "Denoising error:" << error.what();
        return rgb;
    }
}
