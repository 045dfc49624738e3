// The wheel over a field of a scrolling panel: it scrolls the panel until the field has focus.
#include "tavrimond/gui/widgets/SidebarScrollArea.h"

#include "tests/support/WheelTurns.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

namespace {

// make builds a fresh field for each panel, and value reads that field's current value as an int
// so every kind of field can be compared the same way.
struct FieldCase {
    const char* name;
    std::function<QWidget*()> make;
    std::function<int(QWidget*)> value;
};

// A panel that scrolls: a text field that takes the focus when the window opens, the field
// under test, and a tall label below them.
struct ScrollingPanel {
    explicit ScrollingPanel(QWidget* field) : field(field) {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        // This line edit comes first in the tab order and takes the focus when the window opens,
        // so the field under test starts without focus.
        layout->addWidget(new QLineEdit);
        layout->addWidget(field);
        auto* tall = new QLabel("below");
        // The 1000-pixel label makes the content much taller than the 160-pixel area, so the
        // vertical scroll bar has a range to scroll through.
        tall->setFixedHeight(1000);
        layout->addWidget(tall);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(240, 160);
        area.show();
        area.activateWindow();
    }
    QScrollBar* bar() const { return area.verticalScrollBar(); }

    SidebarScrollArea area;
    // Owned by the content widget the area holds, and destroyed with the area.
    QWidget* field;
};

const FieldCase fieldCases[] = {
    {"combo box",
     [] {
         auto* box = new QComboBox;
         box->addItems({"Inside", "Outside", "Third"});
         return box;
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
    {"spin box",
     [] {
         auto* spin = new QSpinBox;
         spin->setRange(1, 10);
         spin->setValue(5);
         return spin;
     },
     [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }},
    {"slider",
     [] {
         auto* slider = new QSlider(Qt::Horizontal);
         slider->setRange(0, 10);
         slider->setValue(5);
         return slider;
     },
     [](QWidget* w) { return static_cast<QSlider*>(w)->value(); }},
};

} // namespace

TEST(WheelFocusGuardTest, WithoutFocusTheWheelScrollsThePanelAndLeavesTheValue) {
    for (const FieldCase& c : fieldCases) {
        ScrollingPanel panel(c.make());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.area)) << c.name;
        // Without a scroll range, the check below that the panel scrolled would mean nothing.
        ASSERT_GT(panel.bar()->maximum(), 0) << c.name;
        ASSERT_FALSE(panel.field->hasFocus()) << c.name;
        const int before = c.value(panel.field);

        // One notch down. Without focus the field must ignore it and the panel must scroll
        // instead.
        wheeltest::turnWheel(panel.field, -120);
        EXPECT_EQ(c.value(panel.field), before) << c.name;
        EXPECT_FALSE(panel.field->hasFocus()) << c.name << ": a wheel turn must not give focus";
        EXPECT_GT(panel.bar()->value(), 0) << c.name << ": the panel did not scroll";
    }
}

TEST(WheelFocusGuardTest, WithFocusTheFieldTakesTheWheel) {
    for (const FieldCase& c : fieldCases) {
        ScrollingPanel panel(c.make());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.area)) << c.name;
        // Focus is given the way Tab would give it, since the field must not get it from the
        // wheel.
        panel.field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(panel.field->hasFocus()) << c.name;
        const int before = c.value(panel.field);

        wheeltest::turnWheel(panel.field, -120);
        EXPECT_NE(c.value(panel.field), before) << c.name;
        // When the field uses the notch, the event must not also reach the scroll area.
        EXPECT_EQ(panel.bar()->value(), 0) << c.name << ": the field's turn also scrolled the panel";
    }
}

TEST(WheelFocusGuardTest, FieldsNoLongerTakeFocusFromTheWheelButStillFromClickAndTab) {
    for (const FieldCase& c : fieldCases) {
        ScrollingPanel panel(c.make());
        // StrongFocus allows focus from Tab and click but not from the wheel, which WheelFocus
        // would add.
        EXPECT_EQ(panel.field->focusPolicy(), Qt::StrongFocus) << c.name;
    }
}

// A synthesized event, which Qt hands to no parent, scrolls the panel all the same.
TEST(WheelFocusGuardTest, ASentWheelEventAlsoScrollsThePanel) {
    // The spin box starts at 5, so an unchanged 5 after the event shows the field did not take it.
    ScrollingPanel panel(fieldCases[1].make());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.area));
    QWheelEvent wheel(QPointF(5, 5), panel.field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event only to the field and never passes it up to its parents, so the
    // panel's scroll has to come from the field side.
    QCoreApplication::sendEvent(panel.field, &wheel);
    EXPECT_EQ(fieldCases[1].value(panel.field), 5);
    EXPECT_GT(panel.bar()->value(), 0);
}
