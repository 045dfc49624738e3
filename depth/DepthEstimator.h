// The depth model loaded into an onnxruntime session: checks the model when loading it and turns a
// photograph into an 8-bit grey depth map of the same size.
#pragma once

#include "common/StatusController.h"

#include <QImage>
#include <QString>

#include <expected>
#include <memory>

namespace Ort {
struct Env;
struct Session;
struct SessionOptions;
struct MemoryInfo;
} // namespace Ort

namespace tavrimond {

class DepthEstimator {
public:
    // The model sees every photograph stretched to this square.
    static constexpr int MODEL_INPUT_SIZE = 518;

    DepthEstimator();
    ~DepthEstimator();
    DepthEstimator(const DepthEstimator&) = delete;
    DepthEstimator& operator=(const DepthEstimator&) = delete;

    // Loads the model file and checks its input and output shapes.
    std::expected<void, QString> initialize(const QString& modelPath);

    // Depth map of the image (Format_Grayscale8, the image's size; lighter is nearer). The
    // controller may be null. Safe to call from several threads at once once initialised.
    std::expected<QImage, QString> estimateDepth(const QImage& image, std::shared_ptr<StatusController> status);

    bool isInitialized() const { return initialized; }

private:
    bool preprocessImage(const QImage& image, float* buffer);
    QImage postprocessDepth(const float* output, int width, int height);

    std::unique_ptr<Ort::Env> environment;
    std::unique_ptr<Ort::Session> session;
    std::unique_ptr<Ort::SessionOptions> sessionOptions;
    std::unique_ptr<Ort::MemoryInfo> memoryInfo;
    bool initialized = false;
};

} // namespace tavrimond
