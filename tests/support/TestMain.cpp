// Test entry shared by every test program: a QApplication on the offscreen platform so that
// widget, image and event-loop tests can run without a display. Tests that only a real display
// can check (pointer drags, OpenGL) get the X server when one is there (scripts/test runs the
// suite under xvfb-run): their suite names end in "OnDisplayTest", or are "OpenGLDisplayTest".
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// True when every test the filter names belongs to a display suite (CTest runs one test per
// process with --gtest_filter=Suite.Test).
bool selectsDisplaySuitesOnly(int argc, char** argv) {
    static const char* prefix = "--gtest_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0)
            continue;
        const QList<QByteArray> patterns = QByteArray(argv[i] + std::strlen(prefix)).split(':');
        for (const QByteArray& pattern : patterns) {
            const QByteArray suite = pattern.left(pattern.indexOf('.'));
            if (!suite.endsWith("OnDisplayTest") && suite != "OpenGLDisplayTest")
                return false;
        }
        return !patterns.isEmpty();
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (selectsDisplaySuitesOnly(argc, argv) && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
