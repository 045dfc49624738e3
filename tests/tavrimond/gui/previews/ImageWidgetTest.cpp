// The image widget paints its tools in order, gated by the filter's and the tools' validity,
// and gives them input before its own handling.
#include "tavrimond/gui/previews/ImageWidget.h"

#include "TestPlugin.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace tavrimond {
namespace {

using test::TestPlugin;

// Passes images through unchanged. Its validity is switched by the field, and its fixed errors
// give a box the tests can locate.
class ToggleFilter : public ImageFilter {
public:
    QImage transform(const QImage& image) override { return image; }
    bool isValid() const override { return valid; }
    ValidationErrors getErrors() const override { return {{"Width is mandatory."}, "Preview requirements"}; }
    bool valid = true;
};

// Fill colour of the pixmap, used to detect where the image itself shows through.
constexpr QRgb BACKGROUND = 0xff204060;

// The 400 × 300 pixmap exactly covers the 400 × 300 widget, so every pixel shows BACKGROUND unless
// something draws over it.
std::unique_ptr<ImageWidget> makeWidget() {
    auto widget = std::make_unique<ImageWidget>();
    widget->resize(400, 300);
    widget->setAlignment(Qt::AlignCenter);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(BACKGROUND);
    widget->setPixmap(QPixmap::fromImage(image));
    return widget;
}

// Converting to RGB32 keeps pixel comparisons free of alpha and format differences from grab.
QImage render(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The box a message list and title take, as the widget computes it for its own font.
QRect expectedBox(const QWidget& widget, const QString& title, const QStringList& messages) {
    QFont messageFont = widget.font();
    messageFont.setWeight(QFont::Normal);
    QFont titleFont = widget.font();
    titleFont.setWeight(QFont::Bold);
    // A title of only spaces counts as empty and adds no size.
    const QSize t = title.trimmed().isEmpty() ? QSize(0, 0) : QFontMetrics(titleFont).size(Qt::AlignLeft, title);
    const QSize m = QFontMetrics(messageFont).size(Qt::AlignLeft, messages.join("\n"));
    // The 20 pixels are padding around the text. The box is centred with integer division: a
    // 200-wide box in the 400-wide widget starts at x = 100.
    const int w = std::max(t.width(), m.width()) + 20;
    const int h = t.height() + m.height() + 20;
    return QRect((widget.width() - w) / 2, (widget.height() - h) / 2, w, h);
}

// Any near-white pixel counts as the box fill, which tolerates slight shading.
bool isBoxFill(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200; }

// With a valid filter and no tools, the widget paints exactly like a label, and the visible part
// is the full 400 × 300 rectangle.
TEST(ImageWidgetTest, PaintsLikeALabelWithAValidFilterAndNoTools) {
    auto widget = makeWidget();
    ToggleFilter filter;
    widget->setFilter(&filter);
    const QImage shot = render(*widget);
    EXPECT_EQ(shot.pixel(200, 150), BACKGROUND);
    EXPECT_EQ(shot.pixel(0, 0), BACKGROUND);
    EXPECT_EQ(widget->getViewport(), QRect(0, 0, 400, 300));
}

TEST(ImageWidgetTest, ToolChainStopsAtTheFirstEnabledInvalidTool) {
    struct Case {
        const char* name;
        std::array<bool, 3> enabled;
        std::array<bool, 3> valid;
        std::array<bool, 3> painted;
        bool box;
    };
    // Painting walks the tools in order and stops at the first enabled tool that is invalid, which
    // then shows its box. Disabled tools are skipped without being asked, so a disabled invalid
    // tool stops nothing.
    const Case cases[] = {
        {"all valid", {true, true, true}, {true, true, true}, {true, true, true}, false},
        {"second invalid", {true, true, true}, {true, false, true}, {true, false, false}, true},
        {"disabled invalid skipped", {true, false, true}, {true, false, true}, {true, false, true}, false},
        {"first invalid", {true, true, true}, {false, true, true}, {false, false, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = makeWidget();
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        std::array<TestPlugin*, 3> plugins{};
        for (int i = 0; i < 3; ++i) {
            // Tool i fills a 20 × 20 square at x = 10 + 40i, so the probe point (20 + 40i, 20)
            // lies inside it.
            plugins[i] = new TestPlugin(colors[i], QRect(10 + 40 * i, 10, 20, 20), c.valid[i]);
            plugins[i]->errors = {{"Optical pitch is mandatory."}, "Bandings Tool requirements"};
            widget->addPlugin(plugins[i]);
            plugins[i]->setEnabled(c.enabled[i]);
        }
        const QImage shot = render(*widget);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(plugins[i]->paints > 0, c.painted[i]) << "plugin " << i;
            EXPECT_EQ(shot.pixel(20 + 40 * i, 20) == colors[i].rgb(), c.painted[i]) << "plugin " << i;
            if (!c.enabled[i]) {
                EXPECT_EQ(plugins[i]->validityQuestions, 0) << "a disabled tool is not asked";
            }
        }
        const QRect box = expectedBox(*widget, "Bandings Tool requirements", {"Optical pitch is mandatory."});
        // The probe is 3 pixels in from the box's bottom-left corner, inside the fill and clear of
        // the outline.
        EXPECT_EQ(isBoxFill(shot.pixel(box.left() + 3, box.bottom() - 3)), c.box);
    }
}

// An invalid filter replaces everything: the pixmap is not painted, tools are not painted, and its
// own box shows instead.
TEST(ImageWidgetTest, InvalidFilterHidesImageAndToolsAndShowsItsBox) {
    auto widget = makeWidget();
    ToggleFilter filter;
    filter.valid = false;
    widget->setFilter(&filter);
    auto* plugin = new TestPlugin(Qt::red, QRect(10, 10, 20, 20));
    widget->addPlugin(plugin);
    plugin->setEnabled(true);
    const QImage shot = render(*widget);
    EXPECT_EQ(plugin->paints, 0);
    EXPECT_NE(shot.pixel(2, 2), BACKGROUND) << "the pixmap must not be painted";
    const QRect box = expectedBox(*widget, "Preview requirements", {"Width is mandatory."});
    EXPECT_EQ(shot.pixel(box.topLeft()), qRgb(0, 0, 0)) << "outline";
    EXPECT_TRUE(isBoxFill(shot.pixel(box.left() + 3, box.bottom() - 3)));
}

TEST(ImageWidgetTest, MessageBoxSizesFollowTitleAndMessages) {
    struct Case {
        const char* name;
        QString title;
        QStringList messages;
    };
    const Case cases[] = {
        {"empty title", "", {"Width is mandatory.", "Height must be between 0.5 and 100."}},
        {"blank title counts as empty", "   ", {"Width is mandatory."}},
        {"title alone", "Margins Plugin requirements", {}},
        {"title and messages", "Depth Tool requirements", {"Minimum 2 images required.", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = makeWidget();
        auto* plugin = new TestPlugin(Qt::red, QRect(0, 0, 1, 1), false);
        plugin->errors = {c.messages, c.title};
        widget->addPlugin(plugin);
        plugin->setEnabled(true);
        const QImage shot = render(*widget);
        const QRect box = expectedBox(*widget, c.title, c.messages);
        // The outline runs along the box's edges; the fill lies just inside and not outside.
        EXPECT_EQ(shot.pixel(box.topLeft()), qRgb(0, 0, 0));
        // A one-pixel outline of a w × h rectangle covers columns left to left + w.
        EXPECT_EQ(shot.pixel(box.left() + box.width(), box.top() + box.height()), qRgb(0, 0, 0));
        EXPECT_TRUE(isBoxFill(shot.pixel(box.left() + 2, box.bottom() - 2)));
        EXPECT_TRUE(isBoxFill(shot.pixel(box.right() - 2, box.top() + 2)));
        // The outside probes sit 2 pixels beyond the left and top edges but 3 beyond the right and
        // bottom ones, because the outline reaches one pixel past box.right() and box.bottom().
        EXPECT_EQ(shot.pixel(box.left() - 2, box.top() - 2), BACKGROUND);
        EXPECT_EQ(shot.pixel(box.right() + 3, box.bottom() + 3), BACKGROUND);
    }
}

// The wheel is offered to tools in order until one accepts it. If none accepts, every enabled tool
// sees it and the event stays ignored.
TEST(ImageWidgetTest, WheelGoesToTheFirstToolThatAcceptsItAndOtherwiseStaysIgnored) {
    struct Case {
        const char* name;
        bool firstAccepts;
        int secondWheels;
        bool accepted;
    };
    const Case cases[] = {{"first accepts", true, 0, true}, {"nobody accepts", false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = makeWidget();
        auto* first = new TestPlugin(Qt::red, {});
        auto* second = new TestPlugin(Qt::green, {});
        first->acceptsWheel = c.firstAccepts;
        widget->addPlugin(first);
        widget->addPlugin(second);
        first->setEnabled(true);
        second->setEnabled(true);
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.get(), &wheel);
        EXPECT_EQ(first->wheels, 1);
        EXPECT_EQ(second->wheels, c.secondWheels);
        // Left ignored, a real wheel event travels on to the parent (the preview's viewport).
        EXPECT_EQ(wheel.isAccepted(), c.accepted);
    }
}

// A press goes to every enabled, valid tool even after one accepts it. Disabled and invalid tools
// get nothing.
TEST(ImageWidgetTest, MousePressReachesEveryActiveToolEvenWhenAccepted) {
    auto widget = makeWidget();
    auto* first = new TestPlugin(Qt::red, {});
    auto* disabled = new TestPlugin(Qt::blue, {});
    auto* invalid = new TestPlugin(Qt::blue, {}, false);
    auto* last = new TestPlugin(Qt::green, {});
    first->acceptsMouse = true;
    for (TestPlugin* p : {first, disabled, invalid, last})
        widget->addPlugin(p);
    first->setEnabled(true);
    invalid->setEnabled(true);
    last->setEnabled(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget.get(), &release);
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(last->presses, 1);
    EXPECT_EQ(last->releases, 1);
    EXPECT_EQ(disabled->presses, 0);
    EXPECT_EQ(invalid->presses, 0);
}

// addPlugin reparents the tool from its creator to the widget. Because locals are destroyed in
// reverse order, creator goes first, and it no longer deletes the tool.
TEST(ImageWidgetTest, AddPluginHandsOverWidgetAndOwnership) {
    auto widget = makeWidget();
    QObject creator;
    auto* plugin = new TestPlugin(Qt::red, {});
    plugin->setParent(&creator);
    widget->addPlugin(plugin);
    EXPECT_EQ(plugin->parent(), widget.get());
    EXPECT_EQ(widget->getPlugins(), QList<ImageWidgetPlugin*>{plugin});
    EXPECT_FALSE(plugin->isEnabled()) << "tools start disabled";
}

// Without a host widget, setEnabled only stores the flag and repaint draws nothing.
TEST(ImageWidgetPluginTest, WithoutHostEnablingStoresTheFlagAndDrawsNothing) {
    TestPlugin plugin(Qt::red, {});
    plugin.setEnabled(true);
    plugin.repaint();
    EXPECT_TRUE(plugin.isEnabled());
    EXPECT_EQ(plugin.paints, 0);
}

// Bare implements only the pure virtual members, so the default handlers are the ones exercised.
TEST(ImageWidgetPluginTest, DefaultHandlersLeaveTheWheelIgnoredAndActionsAreCopied) {
    class Bare : public ImageWidgetPlugin {
    public:
        void paint(QPaintEvent*) override {}
        bool isValid() const override { return true; }
        ValidationErrors getErrors() const override { return {}; }
    } plugin;
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event is ignored first, so the check shows that the default handler leaves it ignored
    // instead of accepting it.
    wheel.ignore();
    plugin.wheelEvent(&wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_TRUE(plugin.getActions().isEmpty());
}

} // namespace
} // namespace tavrimond
