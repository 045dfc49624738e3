// The depth model in an onnxruntime session.
#include "depth/DepthEstimator.h"

#include "common/StatusBuilder.h"
#include "depth/OnnxRuntimeTelemetry.h"
#include "depth/TensorImageConverter.h"

#include <onnxruntime_cxx_api.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <array>
#include <cmath>
#include <vector>

namespace tavrimond {

namespace {

constexpr int SIZE = DepthEstimator::MODEL_INPUT_SIZE;
constexpr std::size_t PLANE = std::size_t(SIZE) * std::size_t(SIZE);
constexpr std::size_t INPUT_VALUES = 3 * PLANE;

QString tr(const char* text) {
    return QCoreApplication::translate("DepthEstimator", text);
}

void send(const std::shared_ptr<StatusController>& status, const Status& value) {
    if (status)
        status->setStatus(value);
}

Status progress(const char* message, unsigned char value, bool interruptible, Status::State state) {
    return StatusBuilder::builder()
        ->setMessage(tr(message))
        ->setDescription(tr("Depth Estimation"))
        ->setValue(value)
        ->setIndeterminate(false)
        ->setInterruptible(interruptible)
        ->setState(state)
        ->build();
}

Status interruptedStatus() {
    return StatusBuilder::builder()
        ->setMessage(tr("Interrupted"))
        ->setValue(0)
        ->setIndeterminate(true)
        ->setInterruptible(true)
        ->setState(Status::INTERRUPTED)
        ->build();
}

Status failedStatus(const QString& message) {
    return StatusBuilder::builder()
        ->setMessage(tr("Depth estimation failed"))
        ->setDescription(message)
        ->setValue(0)
        ->setIndeterminate(true)
        ->setInterruptible(false)
        ->setState(Status::FAILED)
        ->build();
}

// "[ 1 , 3 , 518 , 518 ]": the brackets, dimensions and commas as separate items of the line.
QString joinShape(const std::vector<int64_t>& shape) {
    QStringList items;
    for (int64_t d : shape)
        items << QString::number(d);
    return "[ " + items.join(" , ") + " ]";
}

int sessionThreadCount() {
    return std::max(1, static_cast<int>(std::lround(0.75 * double(QThread::idealThreadCount()))));
}

} // namespace

DepthEstimator::DepthEstimator() = default;

DepthEstimator::~DepthEstimator() {
    // The session must go before the environment it was created in.
    session.reset();
    memoryInfo.reset();
    sessionOptions.reset();
    environment.reset();
}

// Fails before touching the library when the path is not a regular file. From here on, any
// exception the library throws is caught below and returned as a message instead of escaping.
std::expected<void, QString> DepthEstimator::initialize(const QString& modelPath) {
    if (!QFileInfo(modelPath).isFile())
        return std::unexpected(QString("Model file not found: %1").arg(modelPath));

    // Worked out once and given to both thread pools of the session. For example, 8 ideal threads
    // give lround(6.0) = 6, and 1 gives lround(0.75) = 1.
    const int threads = sessionThreadCount();
    // Every use of the library starts here: its usage data goes off before its first environment.
    const bool telemetryOff = disableOnnxRuntimeTelemetry();
    try {
        environment = std::make_unique<Ort::Env>(ORT_LOGGING_LEVEL_WARNING, "DepthEstimator");
        // The events switch is turned off only when this program set the variable itself. A value
        // the person chose is left alone.
        if (telemetryOff)
            environment->DisableTelemetryEvents();

        sessionOptions = std::make_unique<Ort::SessionOptions>();
        sessionOptions->SetIntraOpNumThreads(threads);
        sessionOptions->SetInterOpNumThreads(threads);
        sessionOptions->SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);

        // The session gets the path as UTF-8 bytes. The byte array must outlive the constructor
        // call that reads its pointer.
        const QByteArray path = modelPath.toUtf8();
        session = std::make_unique<Ort::Session>(*environment, path.constData(), *sessionOptions);

        // A single CPU memory description, reused by every estimateDepth call to wrap its input
        // buffer as a tensor.
        memoryInfo = std::make_unique<Ort::MemoryInfo>(
            Ort::MemoryInfo::CreateCpu(OrtAllocatorType::OrtArenaAllocator, OrtMemType::OrtMemTypeDefault));

        // Exactly one input and one output are allowed, because estimateDepth feeds and reads only
        // node 0, by the names it asks for.
        const std::size_t inputCount = session->GetInputCount();
        if (inputCount != 1)
            return std::unexpected(QString("Expected 1 input node, got %1").arg(inputCount));
        const std::vector<int64_t> inputShape =
            session->GetInputTypeInfo(0).GetTensorTypeAndShapeInfo().GetShape();
        if (inputShape.size() != 4)
            return std::unexpected(
                QString("Model input shape must be 4D [batch, channels, height, width], got %1D").arg(inputShape.size()));
        // A dynamic channel dimension (-1) is accepted because estimateDepth always supplies three
        // channels.
        if (inputShape[1] != 3 && inputShape[1] != -1)
            return std::unexpected(QString("Model expects 3 input channels (RGB), got %1").arg(inputShape[1]));

        const std::size_t outputCount = session->GetOutputCount();
        if (outputCount != 1)
            return std::unexpected(QString("Expected 1 output node, got %1").arg(outputCount));
        const std::vector<int64_t> outputShape =
            session->GetOutputTypeInfo(0).GetTensorTypeAndShapeInfo().GetShape();
        // Only the rank is checked here. The output's element type and count may depend on the
        // run, so estimateDepth checks them on every call.
        if (outputShape.size() != 3)
            return std::unexpected(
                QString("Model output shape must be 3D [batch, height, width], got %1D").arg(outputShape.size()));

        // Set only after every check has passed. Any early return leaves the estimator refusing
        // estimateDepth calls.
        initialized = true;
        qDebug() << "DepthEstimator initialized successfully";
        qDebug().noquote() << "  Model path:" << modelPath;
        qDebug().noquote() << "  Input shape:" << joinShape(inputShape) << "(where -1 means dynamic)";
        qDebug().noquote() << "  Output shape:" << joinShape(outputShape) << "(where -1 means dynamic)";
        qDebug() << "  Thread count:" << threads;
        qDebug() << "  Note: All inputs will be resized to" << SIZE << "x" << SIZE << "before inference";
        return {};
    } catch (const Ort::Exception& e) {
        const QString message = QString("ONNX Runtime error: %1").arg(QString::fromUtf8(e.what()));
        qWarning().noquote() << message;
        return std::unexpected(message);
    } catch (const std::exception& e) {
        const QString message = QString("Error initializing depth estimator: %1").arg(QString::fromUtf8(e.what()));
        qWarning().noquote() << message;
        return std::unexpected(message);
    }
}

std::expected<QImage, QString> DepthEstimator::estimateDepth(const QImage& image,
                                                             std::shared_ptr<StatusController> status) {
    // Checked before the image, so an unloaded estimator reports that first, whatever it is given.
    if (!initialized) {
        const QString message = "Depth estimator not initialized. Call initialize() first.";
        qWarning().noquote() << "DepthEstimator:" << message;
        return std::unexpected(message);
    }
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        const QString message = "Input image is null or has zero dimensions";
        qWarning().noquote() << "DepthEstimator:" << message;
        return std::unexpected(message);
    }

    // The same message is returned at both interruption checks, before preprocessing and before
    // inference.
    const QString interruptedMessage = "Depth estimation interrupted";
    // With a null controller there is no interruption check and no progress, only the result.
    if (status) {
        if (status->isInterrupted()) {
            send(status, interruptedStatus());
            return std::unexpected(interruptedMessage);
        }
        send(status, progress("Preprocessing image", 10, true, Status::RUNNING));
    }

    // Logs the message, reports a FAILED status when there is a controller, and returns the
    // message. It captures by reference, so it is used only within this call.
    auto fail = [&](const QString& message) -> std::expected<QImage, QString> {
        qWarning().noquote() << message;
        send(status, failedStatus(message));
        return std::unexpected(message);
    };

    try {
        const int width = image.width();
        const int height = image.height();
        // Zero-filled and written in place by preprocessImage. The tensor below wraps this memory
        // rather than owning it, so the vector must live until Run returns.
        std::vector<float> buffer(INPUT_VALUES, 0.0f);
        if (!preprocessImage(image, buffer.data()))
            return fail("Failed to preprocess image");

        // The shape is always [1, 3, SIZE, SIZE], even when the model declares dynamic dimensions.
        const std::array<int64_t, 4> inputShape{1, 3, SIZE, SIZE};
        Ort::Value input = Ort::Value::CreateTensor<float>(*memoryInfo, buffer.data(), buffer.size(),
                                                           inputShape.data(), inputShape.size());

        Ort::AllocatorWithDefaultOptions allocator;
        // The allocated name strings own their memory. The raw pointers in the two arrays stay
        // valid only while these objects live, which is through Run.
        const Ort::AllocatedStringPtr inputName = session->GetInputNameAllocated(0, allocator);
        const Ort::AllocatedStringPtr outputName = session->GetOutputNameAllocated(0, allocator);
        const char* inputNames[] = {inputName.get()};
        const char* outputNames[] = {outputName.get()};

        // The progress message is skipped if a cancel has already arrived. The second check is the
        // last one before Run: once Run starts, the controller is not consulted until it returns.
        if (status) {
            if (!status->isInterrupted())
                send(status, progress("Running inference", 50, true, Status::RUNNING));
            if (status->isInterrupted()) {
                send(status, interruptedStatus());
                return std::unexpected(interruptedMessage);
            }
        }

        std::vector<Ort::Value> outputs = session->Run(Ort::RunOptions{nullptr}, inputNames, &input, 1, outputNames, 1);

        if (outputs.empty() || !outputs[0].IsTensor()) {
            const QString message = "Failed to get output tensor data";
            qWarning().noquote() << message;
            return std::unexpected(message);
        }
        // Read nothing that the model did not write: a model that breaks the contract is refused.
        const Ort::TensorTypeAndShapeInfo outputInfo = outputs[0].GetTensorTypeAndShapeInfo();
        if (outputInfo.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT)
            return fail(QString("Model output must hold float values, got element type %1")
                            .arg(int(outputInfo.GetElementType())));
        // The output must hold at least one SIZE × SIZE plane, and only that first plane is read.
        // An output of [1, 518, 518] holds exactly 268324 values.
        if (outputInfo.GetElementCount() < PLANE)
            return fail(QString("Model output holds %1 values, expected at least %2 (%3 x %3)")
                            .arg(outputInfo.GetElementCount())
                            .arg(PLANE)
                            .arg(SIZE));
        const float* output = outputs[0].GetTensorData<float>();
        if (output == nullptr) {
            const QString message = "Failed to get output tensor data";
            qWarning().noquote() << message;
            return std::unexpected(message);
        }

        // From here the status is no longer interruptible. A cancel that arrives now only
        // suppresses this message, and the work goes on to completion.
        if (status && !status->isInterrupted())
            send(status, progress("Postprocessing depth map", 90, false, Status::RUNNING));

        // The map is scaled back from the model's square to the photograph's own width and height.
        QImage depth = postprocessDepth(output, width, height);
        if (depth.isNull())
            return fail("Failed to create the depth map image");
        send(status, progress("Depth estimation complete", 100, false, Status::COMPLETED));
        return depth;
    } catch (const Ort::Exception& e) {
        return fail(QString("ONNX Runtime error during inference: %1").arg(QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        return fail(QString("Error during depth estimation: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Resamples the image to the model's square and writes 3 × SIZE × SIZE floats into the buffer.
// Returns false when the conversion fails.
bool DepthEstimator::preprocessImage(const QImage& image, float* buffer) {
    return TensorImageConverter::qImageToFloat32Tensor(image, SIZE, SIZE, buffer);
}

// Reads one SIZE × SIZE plane of model output and scales it to width × height, with the
// converter's last flag set.
QImage DepthEstimator::postprocessDepth(const float* output, int width, int height) {
    return TensorImageConverter::float32TensorToQImage(output, SIZE, SIZE, width, height, true);
}

} // namespace tavrimond
