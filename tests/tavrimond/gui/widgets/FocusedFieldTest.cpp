// Leaving the focused field on an action's behalf, and telling whether a value is being typed:
// the field takes what it shows exactly as on focus-out, keeps the focus, and refuses what it
// refuses on focus-out.
#include "tavrimond/gui/widgets/FieldTypingWatcher.h"
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"

#include "tests/support/EventLoopWaits.h"
#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace tavrimond;

namespace {

// A window with a line edit that accepts 10..99 and a spin box that takes its text only when
// left, shown and active so that the focus is real.
struct FieldWindow {
    FieldWindow() {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        edit->setValidator(new QIntValidator(10, 99, edit));
        spin = new QSpinBox(&window);
        spin->setRange(0, 50);
        spin->setKeyboardTracking(false);
        layout->addWidget(edit);
        layout->addWidget(spin);
        window.show();
        window.activateWindow();
    }
    bool activate() { return QTest::qWaitForWindowActive(&window); }

    QWidget window;
    QLineEdit* edit = nullptr;
    QSpinBox* spin = nullptr;
};

void focusAndWait(QWidget* field) {
    field->setFocus(Qt::MouseFocusReason);
    // A spin box may hand the focus to its own line edit.
    ASSERT_TRUE_WITHIN(
        QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget()), 5000);
}

TEST(FocusedFieldCommitterTest, TheFieldTakesWhatItAcceptsAndKeepsTheFocus) {
    struct Case {
        const char* typed;
        int finished;
    };
    // "5" is on its way to a number in range: leaving does not take it, and neither does the
    // commit; the text stays for the person to mend.
    const Case cases[] = {{"42", 1}, {"", 0}, {"5", 0}};
    FieldWindow fields;
    ASSERT_TRUE(fields.activate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fields.edit->setText("7");
        focusAndWait(fields.edit);
        QTest::keyClick(fields.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(fields.edit, Qt::Key_Backspace);
        QTest::keyClicks(fields.edit, c.typed);
        QSignalSpy finished(fields.edit, &QLineEdit::editingFinished);
        FocusedFieldCommitter::commit(&fields.window);
        EXPECT_EQ(finished.count(), c.finished);
        EXPECT_EQ(fields.edit->text(), c.typed);
        EXPECT_EQ(QApplication::focusWidget(), fields.edit);
    }
}

TEST(FocusedFieldCommitterTest, ASpinBoxInterpretsItsTypedText) {
    FieldWindow fields;
    ASSERT_TRUE(fields.activate());
    fields.spin->setValue(3);
    focusAndWait(fields.spin);
    QTest::keyClick(fields.spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(fields.spin, "17");
    ASSERT_EQ(fields.spin->value(), 3) << "taken before it was left";
    FocusedFieldCommitter::commit(fields.spin);
    EXPECT_EQ(fields.spin->value(), 17);
}

TEST(FocusedFieldCommitterTest, AFieldOfAnotherWindowIsLeftAlone) {
    QWidget window;
    window.show();
    FieldWindow other;
    ASSERT_TRUE(other.activate());
    focusAndWait(other.edit);
    QTest::keyClicks(other.edit, "55");
    QSignalSpy finished(other.edit, &QLineEdit::editingFinished);
    FocusedFieldCommitter::commit(&window);
    EXPECT_EQ(finished.count(), 0);
    // Without a window to keep to, the field being typed in is taken.
    FocusedFieldCommitter::commit(nullptr);
    EXPECT_EQ(finished.count(), 1);
}

TEST(FieldTypingWatcherTest, TypingStartsWithTheFirstKeyAndEndsWhenTheFieldIsLeft) {
    FieldWindow fields;
    ASSERT_TRUE(fields.activate());
    auto* watcher = new FieldTypingWatcher(&fields.window);
    QSignalSpy changes(watcher, &FieldTypingWatcher::typingChanged);
    focusAndWait(fields.edit);
    // Text set by the program is not typing.
    fields.edit->setText("1");
    EXPECT_FALSE(watcher->isTyping());
    QTest::keyClicks(fields.edit, "3");
    EXPECT_TRUE(watcher->isTyping());
    focusAndWait(fields.spin);
    EXPECT_FALSE(watcher->isTyping());
    QTest::keyClicks(fields.spin, "4");
    EXPECT_TRUE(watcher->isTyping());
    // The commit leaves the field: what was typed is taken, nothing is pending.
    FocusedFieldCommitter::commit(&fields.window);
    EXPECT_FALSE(watcher->isTyping());
    EXPECT_EQ(changes.count(), 4);
}

} // namespace
