// Live view: the Qt display driver's hand-over and conversion, and the display's input, caption
// and stretched preview; a rendered scene with its progress caption, restarts on resizes, and
// input before the first scene.
#include "renderer/QtDisplay.h"

#include "renderer/FileImageDriver.h"
#include "renderer/OpenGLDriver.h"
#include "renderer/QtDriver.h"
#include "renderer/pathtracer/Scene.h"
#include "tests/renderer/LiveDisplayTestSupport.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

using live_display_test::GreenFactory;
using live_display_test::showsCaption;

ccl::DisplayDriver::Params sized(int w, int h) { return {{w, h}, {w, h}, {0, 0}}; }

class CameraFactory : public SceneFactory {
public:
    void populateScene(ccl::Scene* scene) override {
        scene->camera->set(*scene->camera->type->find_input(ccl::ustring("fov")), 0.5f);
        scene->camera->set(*scene->camera->type->find_input(ccl::ustring("matrix")),
                           ccl::transform_translate(0, 0, -10));
    }
};

void wheel(QWidget* widget, QPoint pixelDelta, QPoint angleDelta) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(QtDriverTest, HandsTheNewestFrameUprightToTheDisplayOnce) {
    QtDisplay display;
    QtDriver driver(&display);
    EXPECT_EQ(driver.map_texture_buffer(), nullptr);  // no buffer before the first update
    driver.draw(sized(2, 2));
    EXPECT_TRUE(display.image().isNull());

    ASSERT_TRUE(driver.update_begin(sized(2, 2), 2, 2));
    ccl::half4* pixels = driver.map_texture_buffer();
    ASSERT_NE(pixels, nullptr);
    const ccl::half4 red{0x3c00, 0, 0, 0}, blue{0, 0, 0x3c00, 0};
    pixels[0] = pixels[1] = red;   // bottom row
    pixels[2] = pixels[3] = blue;  // top row
    driver.unmap_texture_buffer();
    driver.update_end();
    driver.draw(sized(2, 2));
    const QImage image = display.image();
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 254));
    EXPECT_EQ(image.pixel(1, 1), qRgb(254, 0, 0));

    display.setImage(QImage());
    driver.draw(sized(2, 2));  // no new frame: no conversion, no hand-over
    EXPECT_TRUE(display.image().isNull());

    driver.zero();
    driver.draw(sized(2, 2));
    EXPECT_EQ(display.image().pixel(0, 0), qRgb(0, 0, 0));
}

// Critical messages logged while the given code runs.
QStringList criticalsOf(const std::function<void()>& code) {
    static QStringList* messages = nullptr;
    QStringList collected;
    messages = &collected;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg)
            messages->append(text);
    });
    code();
    qInstallMessageHandler(previous);
    messages = nullptr;
    return collected;
}

TEST(QtDriverTest, EmptyBackSlotIsReportedAndTheSlotFollowsTheFullSize) {
    QtDisplay display;
    QtDriver driver(&display);
    const auto criticals = criticalsOf([&] { EXPECT_EQ(driver.map_texture_buffer(), nullptr); });
    EXPECT_EQ(criticals, QStringList{"ERROR: Buffer is empty!"});
    OpenGLDriver gl(nullptr);
    EXPECT_EQ(criticalsOf([&] { EXPECT_EQ(gl.map_texture_buffer(), nullptr); }), QStringList{"ERROR: Buffer is empty!"});

    ASSERT_TRUE(driver.update_begin(sized(100, 200), 100, 200));
    driver.map_texture_buffer()[0].x = 0x3c00;
    ASSERT_TRUE(driver.update_begin(sized(100, 200), 1, 1));  // the texture size is not used
    EXPECT_EQ(driver.map_texture_buffer()[0].x, 0x3c00);
    ASSERT_TRUE(driver.update_begin(sized(200, 100), 200, 100));
    EXPECT_EQ(driver.map_texture_buffer()[0].x, 0);
    EXPECT_EQ(driver.map_texture_buffer()[200 * 100 - 1].x, 0);
    driver.update_end();
    driver.draw(sized(200, 100));
    EXPECT_EQ(display.image().size(), QSize(200, 100));
}

// Each channel through the table: below 0 is 0, above 1 (also infinities and not-a-number
// halves, which widen to large finite values) the last entry; memory order blue, green, red, 255.
TEST(QtDriverTest, ChannelsGoThroughTheSrgbTableInBlueGreenRedOrder) {
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(QtDriver::srgb_lut[std::size_t(i)], FileImageDriver::SRGB_LUT[std::size_t(i)]) << i;
    for (const auto& [index, value] : {std::pair{0, 0}, std::pair{13, 10}, std::pair{1024, 136}, std::pair{4095, 254}})
        EXPECT_EQ(QtDriver::srgb_lut[std::size_t(index)], value) << index;

    QtDisplay display;
    QtDriver driver(&display);
    const ccl::half4 pixels[3] = {{0x7c00, 0x3800, 0xbc00, 0}, {0x7e00, 0x0000, 0x3c00, 0}, {0x2e66, 0xfc00, 0x4000, 0}};
    ASSERT_TRUE(driver.update_begin(sized(3, 1), 3, 1));
    std::copy(std::begin(pixels), std::end(pixels), driver.map_texture_buffer());
    driver.update_end();
    driver.draw(sized(3, 1));
    const QImage image = display.image();
    ASSERT_EQ(image.size(), QSize(3, 1));
    const uchar* bytes = image.constScanLine(0);
    const int tenth = QtDriver::srgb_lut[std::size_t(ccl::half_to_float(0x2e66) * 4095.0f)];
    const std::vector<int> expected = {0, 187, 254, 255, 254, 0, 254, 255, 254, 0, tenth, 255};
    EXPECT_EQ(std::vector<int>(bytes, bytes + 12), expected);
}

// The display keeps the previous frame while the next one is converted into the driver's image.
TEST(QtDriverTest, NextFrameLeavesTheImageTheDisplayHoldsUnchanged) {
    QtDisplay display;
    QtDriver driver(&display);
    const auto frame = [&](ccl::half4 colour) {
        ASSERT_TRUE(driver.update_begin(sized(64, 32), 64, 32));
        std::fill_n(driver.map_texture_buffer(), 64 * 32, colour);
        driver.update_end();
        driver.draw(sized(64, 32));
    };
    frame({0x3c00, 0, 0, 0});
    const QImage first = display.image();
    frame({0, 0, 0x3c00, 0});
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 31), QPoint(10, 20)}) {
        EXPECT_EQ(first.pixel(p), qRgb(254, 0, 0));
        EXPECT_EQ(display.image().pixel(p), qRgb(0, 0, 254));
    }
}

TEST(QtDisplayTest, WheelAndKeysZoomOneStepPerEvent) {
    QtDisplay display;
    display.resize(400, 300);
    display.setupScene(std::make_unique<CameraFactory>());
    auto camera = display.cameraController();
    camera->zoomTo(2.0f);
    struct Case {
        QPoint pixel;
        QPoint angle;
        float factor;
    };
    for (const Case c : {Case{{0, -3}, {0, 0}, 1 / 1.2f}, Case{{0, 0}, {0, 120}, 1.2f}, Case{{0, 0}, {0, 0}, 1.0f},
                         Case{{5, 0}, {0, 120}, 1.0f}}) {
        const float before = camera->zoom();
        wheel(&display, c.pixel, c.angle);
        EXPECT_NEAR(camera->zoom(), before * c.factor, 1e-4f);
    }
    const float before = camera->zoom();
    QTest::keyClick(&display, Qt::Key_Plus);
    EXPECT_NEAR(camera->zoom(), before * 1.2f, 1e-4f);
    QTest::keyClick(&display, Qt::Key_Minus);
    EXPECT_NEAR(camera->zoom(), before, 1e-4f);
}

TEST(QtDisplayTest, LeftDragPansByTheShareOfTheWidget) {
    QtDisplay display;
    display.resize(400, 300);
    display.setupScene(std::make_unique<CameraFactory>());
    QTest::mousePress(&display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), QPointF(200, 100), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&display, &move);
    const float extent = 10.0f * 2 * std::tan(0.25f);
    EXPECT_NEAR(display.cameraController()->panX(), -0.25f * extent, 1e-5f);
    EXPECT_NEAR(display.cameraController()->panY(), 0.0f, 1e-6f);
}

TEST(QtDisplayTest, PreviewIsStretchedAndTheCaptionPaintedOverIt) {
    QtDisplay display;
    display.resize(400, 300);
    QImage preview(100, 75, QImage::Format_RGB32);
    preview.fill(qRgb(0, 128, 0));
    display.setImage(preview);
    const QImage shot = display.grab().toImage();
    EXPECT_EQ(shot.pixel(399, 299), qRgb(0, 128, 0));
    EXPECT_EQ(shot.pixel(2, 150), qRgb(0, 128, 0));
    // White caption text in a black outline, centred at the top.
    bool white = false;
    for (int y = 0; y < 20 && !white; ++y)
        for (int x = 150; x < 250 && !white; ++x)
            white = shot.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);

    display.clearScene();
    EXPECT_TRUE(display.image().isNull());
}

TEST(QtDisplayTest, InputBeforeTheFirstSceneChangesNothing) {
    QtDisplay display;
    display.resize(400, 300);
    wheel(&display, {0, 0}, {0, 120});
    wheel(&display, {0, -3}, {0, 0});
    QTest::keyClick(&display, Qt::Key_Plus);
    QTest::keyClick(&display, Qt::Key_Minus);
    QTest::mousePress(&display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), QPointF(200, 150), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&display, &move);
    EXPECT_FLOAT_EQ(display.cameraController()->zoom(), 1.0f);
    EXPECT_FLOAT_EQ(display.cameraController()->panX(), 0.0f);
    EXPECT_FLOAT_EQ(display.cameraController()->panY(), 0.0f);
    EXPECT_TRUE(showsCaption(display.grab().toImage(), display, "Complete 0%"));
}

// The whole road on screen: scene, render, the driver's frames, the caption of the progress, and
// a new render at every new size.
TEST(QtDisplayTest, ShowsTheRenderWithItsProgressAndRestartsOnResize) {
    QtDisplay display;
    display.resize(160, 48);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // As the simulation panel does it: scene, camera reset, samples, render.
    display.setupScene(std::make_unique<GreenFactory>());
    display.cameraController()->panTo(0, 0);
    display.cameraController()->rotate(0, Y_AXIS);
    display.cameraController()->zoomTo(1);
    display.setSamples(2);
    display.renderScene();
    const auto showsFrame = [&](QSize size) {
        return QTest::qWaitFor([&] {
            const QImage shot = display.grab().toImage();
            return display.image().size() == size && shot.pixel(display.width() / 2, display.height() - 4) == qRgb(0, 254, 0) &&
                   showsCaption(shot, display, "Complete 100%");
        }, 20000);
    };
    EXPECT_TRUE(showsFrame(QSize(160, 48)));
    EXPECT_FALSE(showsCaption(display.grab().toImage(), display, "Complete 0%"));

    display.resize(120, 40);
    EXPECT_TRUE(showsFrame(QSize(120, 40)));

    // Shrunk to nothing (hidden or minimised): the last frame stays, and a new size renders again.
    display.resize(0, 0);  // ignored by the renderer at once (see the renderer tests): no wait
    QCoreApplication::processEvents();
    EXPECT_EQ(display.image().size(), QSize(120, 40));
    display.resize(140, 44);
    EXPECT_TRUE(showsFrame(QSize(140, 44)));
}

// A new or opened project takes the scene away: the caption must not go on reporting the old
// scene's finished render over the empty view.
TEST(QtDisplayTest, ClearingTheSceneResetsTheProgressCaption) {
    QtDisplay display;
    display.resize(160, 48);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    display.setupScene(std::make_unique<GreenFactory>());
    display.setSamples(2);
    display.renderScene();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsCaption(display.grab().toImage(), display, "Complete 100%"); }, 20000));

    display.clearScene();
    QCoreApplication::processEvents();
    const QImage shot = display.grab().toImage();
    EXPECT_FALSE(showsCaption(shot, display, "Complete 100%"));
    EXPECT_TRUE(showsCaption(shot, display, "Complete 0%"));

    // A new scene reports its own progress again.
    display.setupScene(std::make_unique<GreenFactory>());
    display.renderScene();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsCaption(display.grab().toImage(), display, "Complete 100%"); }, 20000));
}
