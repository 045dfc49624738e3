// OpenGL variant of the live view: the driver's frame slots, and (where a GL context exists) the
// drawn frame with its progress caption, new renders on resizes and input before the first scene.
#include "renderer/OpenGLDisplay.h"

#include "renderer/OpenGLDriver.h"
#include "tests/renderer/LiveDisplayTestSupport.h"

#include <QOpenGLContext>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

ccl::DisplayDriver::Params sized(int w, int h) { return {{w, h}, {w, h}, {0, 0}}; }

using live_display_test::GreenFactory;
using live_display_test::showsCaption;

bool hasContext(const OpenGLDisplay& display) { return display.context() && display.context()->isValid(); }

}  // namespace

TEST(OpenGLDriverTest, SlotsFollowTheProtocolWithoutAContext) {
    OpenGLDriver driver(nullptr);
    EXPECT_EQ(driver.map_texture_buffer(), nullptr);
    ASSERT_TRUE(driver.update_begin(sized(4, 2), 4, 2));
    ccl::half4* pixels = driver.map_texture_buffer();
    ASSERT_NE(pixels, nullptr);
    pixels[7].x = 0x3c00;
    driver.unmap_texture_buffer();
    driver.update_end();
    driver.zero();
    driver.draw(sized(4, 2));  // no display and no context: nothing drawn, nothing broken
}

TEST(OpenGLDisplayTest, DrawsTheRenderedFrameAndTheCaption) {
    OpenGLDisplay display;
    display.resize(64, 48);
    display.show();
    if (!hasContext(display))
        GTEST_SKIP() << "no OpenGL context on this platform";
    display.setSamples(2);
    display.setupScene(std::make_unique<GreenFactory>());
    display.renderScene();
    // The frame arrives through the texture and the sRGB shader: linear green 1 is 255.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage shot = display.grabFramebuffer();
        return shot.size() == QSize(64, 48) && shot.pixel(32, 40) == qRgb(0, 255, 0);
    }, 5000));
}

TEST(OpenGLDisplayTest, ShowsTheProgressCaptionAndRendersAgainAtEveryNewSize) {
    OpenGLDisplay display;
    display.resize(160, 48);
    display.show();
    // Checked before any event is processed: platforms without OpenGL fail in the first repaint.
    if (!hasContext(display))
        GTEST_SKIP() << "no OpenGL context on this platform";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));

    // Input before the first scene: nothing to move, nothing broken, the caption at 0.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&display, &wheel);
    QTest::keyClick(&display, Qt::Key_Minus);
    QTest::mousePress(&display, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 20), QPointF(60, 20), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&display, &move);
    EXPECT_FLOAT_EQ(display.cameraController()->zoom(), 1.0f);
    EXPECT_FLOAT_EQ(display.cameraController()->panX(), 0.0f);
    EXPECT_TRUE(showsCaption(display.grabFramebuffer(), display, "Complete 0%"));

    display.setupScene(std::make_unique<GreenFactory>());
    display.cameraController()->panTo(0, 0);
    display.cameraController()->rotate(0, Y_AXIS);
    display.cameraController()->zoomTo(1);
    display.setSamples(2);
    display.renderScene();
    const auto showsFrame = [&] {
        return QTest::qWaitFor([&] {
            const QImage shot = display.grabFramebuffer();
            return shot.size() == display.size() &&
                   shot.pixel(display.width() / 2, display.height() - 4) == qRgb(0, 255, 0) &&
                   shot.pixel(display.width() - 1, display.height() - 1) == qRgb(0, 255, 0) &&
                   showsCaption(shot, display, "Complete 100%");
        }, 20000);
    };
    EXPECT_TRUE(showsFrame());
    display.resize(120, 40);
    EXPECT_TRUE(showsFrame());
    display.resize(0, 0);  // ignored by the renderer at once (see the renderer tests): no wait
    QCoreApplication::processEvents();
    display.resize(140, 44);
    EXPECT_TRUE(showsFrame());
}
