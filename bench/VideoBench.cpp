// Times the render denoiser on a noisy 600 x 900 frame and the WebM and MP4 encoders on
// 48 frames of that size. With a folder argument, writes the frame before and after
// denoising there as PNG for a look.
#include "renderer/ImageDenoiser.h"
#include "video/Mp4VideoEncoder.h"
#include "video/WebmVideoEncoder.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Shaded shapes with per-pixel noise and a few fireflies, like an under-sampled render.
QImage syntheticRender(int w, int h, double sigma, int frame) {
    QImage image(w, h, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient background(0, 0, w, h);
    background.setColorAt(0, QColor(40, 50, 70));
    background.setColorAt(1, QColor(200, 190, 170));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(180, 40, 40));
    painter.drawEllipse(QPoint(w / 3 + frame * 2, h / 3), w / 6, w / 6);
    painter.setBrush(QColor(30, 120, 200));
    painter.drawRect(w / 2, h / 2, w / 3, h / 5);
    painter.setPen(QPen(Qt::black, 2));
    for (int x = 20; x < w; x += 40)
        painter.drawLine(x, h - 120, x + 20, h - 20);
    painter.end();

    if (sigma <= 0.0)
        return image;
    QRandomGenerator random(quint32(frame + 1));
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 3 * w; ++x) {
            const double u1 = std::max(random.generateDouble(), 1e-12), u2 = random.generateDouble();
            const double n = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
            line[x] = uchar(std::clamp(int(line[x] + sigma * n), 0, 255));
        }
    }
    for (int i = 0; i < w * h / 2000; ++i)
        image.setPixelColor(int(random.bounded(w)), int(random.bounded(h)), Qt::white);
    return image;
}

template <typename Encoder>
void timeEncoder(const char* name, const QString& folder, const QString& suffix) {
    Encoder encoder(folder + "/bench." + suffix, 600, 900, 24, true, folder + "/encoder");
    QElapsedTimer timer;
    timer.start();
    if (!encoder.begin())
        return;
    for (int i = 0; i < 48; ++i)
        encoder.addFrame(syntheticRender(600, 900, 0.0, i));
    const qint64 buffered = timer.elapsed();
    const auto ended = encoder.end();
    std::printf("%s: 48 frames 600x900 back-and-forth: buffering %lld ms, encoding 96 frames %lld ms%s\n", name,
                static_cast<long long>(buffered), static_cast<long long>(timer.elapsed() - buffered),
                ended ? "" : " (failed)");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qSetMessagePattern("%{if-critical}%{message}%{endif}");

    const QImage noisy = syntheticRender(600, 900, 20.0, 0);
    const QImage clean = syntheticRender(600, 900, 0.0, 0);
    ImageDenoiser denoiser;
    QElapsedTimer timer;
    timer.start();
    const QImage denoised = denoiser.denoise(noisy);
    const qint64 elapsed = timer.elapsed();
    auto rms = [&](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 3 * image.width(); ++x) {
                const double d = image.constScanLine(y)[x] - clean.constScanLine(y)[x];
                sum += d * d;
            }
        return std::sqrt(sum / (3.0 * image.width() * image.height()));
    };
    std::printf("denoiser: 600x900 in %lld ms, estimated noise %.1f, error vs clean %.1f -> %.1f levels\n",
                static_cast<long long>(elapsed), ImageDenoiser::estimateNoise(noisy), rms(noisy), rms(denoised));
    if (argc > 1) {
        noisy.save(QString::fromLocal8Bit(argv[1]) + "/denoiser_input.png");
        denoised.save(QString::fromLocal8Bit(argv[1]) + "/denoiser_output.png");
    }

    QTemporaryDir folder;
    timeEncoder<WebmVideoEncoder>("webm", folder.path(), "webm");
    timeEncoder<Mp4VideoEncoder>("mp4", folder.path(), "mp4");
    return 0;
}
