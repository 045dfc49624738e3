// A number field left with a text its validator refuses is marked, with a tooltip that names the
// value in use, until it takes a value or is set again; no form does anything for it.
#include "tavrimond/gui/widgets/RefusedTextMark.h"
#include "tavrimond/gui/themes/ThemeUtils.h"
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"
#include "tavrimond/gui/widgets/IntValidator.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include "tests/support/EventLoopWaits.h"
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

namespace {

// A form laid out as the panels are: label, field, unit in one grid row. The validators take the
// default locale of the moment the form is made.
struct NumberForm {
    NumberForm() {
        RefusedTextMark::markNumberFieldsOf(qApp);
        auto* grid = new QGridLayout(&window);
        auto row = [&](int index, const char* name, QLineEdit* field, const char* unit) {
            if (name) {
                auto* label = new QLabel(name, &window);
                label->setBuddy(field);
                grid->addWidget(label, index, 0);
            }
            grid->addWidget(field, index, 1);
            if (unit)
                grid->addWidget(new QLabel(unit, &window), index, 2);
        };
        width = new UnitAwareLineEdit(&window);
        width->setRange(0, 999, 5, 0.5, 100);
        width->setValue("2.5");
        row(0, "&Width:", width, nullptr);
        resolution = new QLineEdit(&window);
        resolution->setValidator(new DoubleValidator(0, 99999, 3, resolution));
        resolution->setText("600");
        row(1, "Horiz. resolution", resolution, "PPI");
        frames = new QLineEdit(&window);
        frames->setValidator(new IntValidator(1, 999, &window));
        frames->setText("30");
        frames->setToolTip("Frames of the video");
        row(2, "Frames", frames, nullptr);
        unnamed = new QLineEdit(&window);
        unnamed->setValidator(new DoubleValidator(0, 99, 5, unnamed));
        unnamed->setText("2");
        row(3, nullptr, unnamed, nullptr);
        button = new QPushButton("Go", &window);
        grid->addWidget(button, 4, 1);
        window.show();
        window.activateWindow();
    }
    bool activate() { return QTest::qWaitForWindowActive(&window); }

    // Fresh options: lengths in inches.
    formtest::ScopedSettings settings;
    QWidget window;
    UnitAwareLineEdit* width = nullptr;
    QLineEdit* resolution = nullptr;
    QLineEdit* frames = nullptr;
    QLineEdit* unnamed = nullptr;
    QPushButton* button = nullptr;
};

// Gives the field the focus and replaces its text as the person does, without leaving it.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE_WITHIN(QApplication::focusWidget() == field, 5000);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

bool framed(const QLineEdit* field) {
    return field->styleSheet().contains(RefusedTextMark::PROPERTY);
}

QLocale refusingGroups(const char* name) {
    QLocale locale(name);
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

TEST(RefusedTextMarkTest, ARefusedTextLeftWithTabIsMarkedWithTheValueInUse) {
    struct Case {
        const char* locale;
        const char* typed;
        QLineEdit* NumberForm::*field;
        const char* toolTip;
    };
    const Case cases[] = {
        {"C", "4,5", &NumberForm::resolution, "Not a number here: the horiz. resolution stays 600 PPI"},
        {"en_US", "4,5", &NumberForm::frames, "Not a number here: the frames stay 30"},
        {"en_US", "4,5", &NumberForm::unnamed, "Not a number here: the value stays 2"},
        {"de_DE", "2.5", &NumberForm::resolution, "Not a number here: the horiz. resolution stays 600 PPI"},
        {"de_DE", "2.5", &NumberForm::frames, "Not a number here: the frames stay 30"},
        {"de_DE", "1.000", &NumberForm::unnamed, "Not a number here: the value stays 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed + " " + c.toolTip);
        formtest::ScopedLocale locale(refusingGroups(c.locale));
        NumberForm form;
        ASSERT_TRUE(form.activate());
        QLineEdit* field = form.*c.field;
        typeInto(field, c.typed);
        EXPECT_FALSE(RefusedTextMark::isOn(field));
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), c.typed);
        EXPECT_TRUE(RefusedTextMark::isOn(field));
        EXPECT_TRUE(field->property(RefusedTextMark::PROPERTY).toBool());
        EXPECT_TRUE(framed(field));
        EXPECT_EQ(field->toolTip().toStdString(), c.toolTip);
    }
}

// The length field names its value as it shows it: in the locale and with the unit in use.
TEST(RefusedTextMarkTest, ALengthFieldNamesItsValueInTheLocaleAndTheUnit) {
    const struct {
        const char* locale;
        const char* unit;
        const char* typed;
        const char* toolTip;
    } cases[] = {
        {"en_US", "inch", "4,5", "Not a number here: the width stays 2.5 in"},
        {"de_DE", "inch", "2.5", "Not a number here: the width stays 2,5 in"},
        {"en_US", "cm", "4,5", "Not a number here: the width stays 6.35 cm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.unit);
        formtest::ScopedLocale locale(refusingGroups(c.locale));
        NumberForm form;
        ASSERT_TRUE(form.activate());
        form.settings->setValue(SessionProperties::Options::LENGTH_UNIT, QString(c.unit));
        typeInto(form.width, c.typed);
        QTest::keyClick(form.width, Qt::Key_Tab);
        EXPECT_TRUE(RefusedTextMark::isOn(form.width));
        EXPECT_EQ(form.width->toolTip().toStdString(), c.toolTip);
    }
}

// Whatever makes the field give up its text marks a refused one: Tab, a click elsewhere, Enter,
// and an action that commits the focused field, which leaves it the focus.
TEST(RefusedTextMarkTest, EveryWayOfLeavingOrConfirmingMarksARefusedText) {
    const struct {
        const char* way;
        std::function<void(NumberForm&)> leave;
        bool keepsFocus;
    } cases[] = {
        {"tab", [](NumberForm& f) { QTest::keyClick(f.frames, Qt::Key_Tab); }, false},
        {"click", [](NumberForm& f) { f.button->setFocus(Qt::MouseFocusReason); }, false},
        {"enter", [](NumberForm& f) { QTest::keyClick(f.frames, Qt::Key_Return); }, true},
        {"action", [](NumberForm& f) { FocusedFieldCommitter::commit(&f.window); }, true},
    };
    formtest::ScopedLocale locale(refusingGroups("en_US"));
    NumberForm form;
    ASSERT_TRUE(form.activate());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        form.frames->setText("30");
        for (const char* typed : {"45", "4,5"}) {
            typeInto(form.frames, typed);
            c.leave(form);
            EXPECT_EQ(form.frames->hasFocus(), c.keepsFocus);
            EXPECT_EQ(form.frames->text(), typed);
            const bool refused = QString(typed) == "4,5";
            EXPECT_EQ(RefusedTextMark::isOn(form.frames), refused) << typed;
            EXPECT_EQ(framed(form.frames), refused) << typed;
        }
        // The value in use is the one taken just before.
        EXPECT_EQ(form.frames->toolTip().toStdString(), "Not a number here: the frames stay 45");
    }
}

// The mark goes when the field takes a value or is set from the project, and the field's own
// tooltip and look come back; while the person mends the text, the mark stays.
TEST(RefusedTextMarkTest, TheMarkGoesWhenTheFieldTakesAValueOrIsSetAgain) {
    const struct {
        const char* way;
        std::function<void(NumberForm&)> clear;
        const char* shown;
    } cases[] = {
        {"typed and left",
         [](NumberForm& f) {
             typeInto(f.frames, "12");
             QTest::keyClick(f.frames, Qt::Key_Tab);
         },
         "12"},
        {"typed and confirmed",
         [](NumberForm& f) {
             typeInto(f.frames, "12");
             QTest::keyClick(f.frames, Qt::Key_Enter);
         },
         "12"},
        {"emptied and left",
         [](NumberForm& f) {
             typeInto(f.frames, "");
             QTest::keyClick(f.frames, Qt::Key_Tab);
         },
         ""},
        {"set from the project", [](NumberForm& f) { f.frames->setText("30"); }, "30"},
        {"set while focused",
         [](NumberForm& f) {
             typeInto(f.frames, "7");
             f.frames->setText("25");
         },
         "25"},
    };
    formtest::ScopedLocale locale(refusingGroups("en_US"));
    NumberForm form;
    ASSERT_TRUE(form.activate());
    const QString lookBefore = form.frames->styleSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        typeInto(form.frames, "4,5");
        QTest::keyClick(form.frames, Qt::Key_Tab);
        ASSERT_TRUE(RefusedTextMark::isOn(form.frames));
        // Mending without leaving takes nothing yet.
        typeInto(form.frames, "9");
        EXPECT_TRUE(RefusedTextMark::isOn(form.frames));
        c.clear(form);
        EXPECT_EQ(form.frames->text(), c.shown);
        EXPECT_FALSE(RefusedTextMark::isOn(form.frames));
        EXPECT_FALSE(form.frames->property(RefusedTextMark::PROPERTY).toBool());
        EXPECT_EQ(form.frames->toolTip().toStdString(), "Frames of the video");
        EXPECT_EQ(form.frames->styleSheet(), lookBefore);
    }
}

// A length field set again in inches (a refresh, or the unit changed) drops the mark, and the
// next refusal names the value it was set to.
TEST(RefusedTextMarkTest, ALengthFieldSetAgainNamesItsNewValueNextTime) {
    formtest::ScopedLocale locale(refusingGroups("en_US"));
    NumberForm form;
    ASSERT_TRUE(form.activate());
    typeInto(form.width, "4,5");
    QTest::keyClick(form.width, Qt::Key_Tab);
    ASSERT_TRUE(RefusedTextMark::isOn(form.width));
    form.width->setValue("3");
    EXPECT_FALSE(RefusedTextMark::isOn(form.width));
    EXPECT_TRUE(form.width->toolTip().isEmpty());
    typeInto(form.width, "4,5");
    FocusedFieldCommitter::commit(&form.window);
    EXPECT_EQ(form.width->toolTip().toStdString(), "Not a number here: the width stays 3 in");
}

// A field without a number validator, or whose own check is another, is left alone.
TEST(RefusedTextMarkTest, OtherFieldsAreNotMarked) {
    RefusedTextMark::markNumberFieldsOf(qApp);
    QWidget window;
    auto* layout = new QGridLayout(&window);
    auto* mask = new QLineEdit(&window);
    mask->setValidator(new QIntValidator(10, 99, mask));
    layout->addWidget(mask, 0, 0);
    layout->addWidget(new QPushButton("Go", &window), 1, 0);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    typeInto(mask, "5");
    QTest::keyClick(mask, Qt::Key_Tab);
    EXPECT_EQ(mask->text(), "5");
    EXPECT_FALSE(RefusedTextMark::isOn(mask));
    EXPECT_TRUE(mask->toolTip().isEmpty());
}

// The red frame shows in both looks and without one: a grab of the marked field has clearly red
// pixels along its edge, the same field unmarked none. The grabs are kept for looking at.
TEST(RefusedTextMarkTest, TheFrameShowsInEveryLook) {
    const struct {
        const char* look;
        std::function<void()> apply;
    } looks[] = {
        {"none",
         [] {
             qApp->setStyleSheet(QString());
             QApplication::setStyle(QStyleFactory::create("Fusion"));
             QApplication::setPalette(QApplication::style()->standardPalette());
         }},
        {"light", [] { ThemeUtils::setTheme(Theme::Light); }},
        {"dark", [] { ThemeUtils::setTheme(Theme::Dark); }},
    };
    const auto redEdge = [](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (x > 2 && x < image.width() - 3 && y > 2 && y < image.height() - 3)
                    continue;
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    };
    formtest::ScopedLocale locale(refusingGroups("en_US"));
    for (const auto& look : looks) {
        SCOPED_TRACE(look.look);
        look.apply();
        NumberForm form;
        ASSERT_TRUE(form.activate());
        const QImage plain =
            formtest::saveShot(*form.resolution, QStringLiteral("refused-%1-plain").arg(look.look));
        typeInto(form.resolution, "4,5");
        QTest::keyClick(form.resolution, Qt::Key_Tab);
        ASSERT_TRUE(RefusedTextMark::isOn(form.resolution));
        const QImage marked =
            formtest::saveShot(*form.resolution, QStringLiteral("refused-%1-marked").arg(look.look));
        formtest::saveShot(form.window, QStringLiteral("refused-%1-form").arg(look.look));
        EXPECT_EQ(redEdge(plain), 0);
        // Most of the edge: two rows and columns of frame all round.
        EXPECT_GT(redEdge(marked), marked.width() + marked.height());
    }
    looks[0].apply();
}
