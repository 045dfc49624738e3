// The two calculator forms: entry in the user's locale, results on Calculate and on a unit
// change, "-" when the inputs give none.
#include "tavrimond/gui/forms/DepthOfFieldCalculatorWidget.h"
#include "tavrimond/gui/forms/StereoBaseCalculatorWidget.h"

#include "common/gui/SimpleDialog.h"

#include "FormsTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Clears the field, types the text and presses Return, which commits it; a missing field fails the
// test and leaves the rest of this helper undone.
void type(QWidget& form, const char* name, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Reads a line edit by that name when there is one, otherwise a label.
QString text(QWidget& form, const char* name) {
    if (auto* edit = form.findChild<QLineEdit*>(name))
        return edit->text();
    return form.findChild<QLabel*>(name)->text();
}

} // namespace

TEST(DepthOfFieldCalculatorWidgetTest, ComputesOnCalculateAndFollowsTheUnit) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto record = std::make_shared<DepthOfFieldData>();
    DepthOfFieldCalculatorWidget form;
    form.setModel(record);
    // A new record shows "-" for its result and an empty pitch with its range as the hint.
    EXPECT_EQ(text(form, "depthOfFieldField"), "-");
    EXPECT_EQ(text(form, "opticalPitchField"), "");
    EXPECT_EQ(form.findChild<QLineEdit*>("opticalPitchField")->placeholderText(), "0 - 9999");

    type(form, "opticalPitchField", "50");
    type(form, "horizontalResolutionField", "600");
    type(form, "angleOfViewField", "40");
    // Return alone has already stored the typed angle in the record.
    EXPECT_EQ(record->angleOfView(), "40");
    // Leaving a field stores it but does not compute; Calculate does.
    EXPECT_EQ(text(form, "depthOfFieldField"), "-");
    form.findChild<QPushButton*>("calculateButton")->click();
    EXPECT_EQ(text(form, "depthOfFieldField"), "0.66");
    EXPECT_EQ(text(form, "depthOfFieldUnitLabel"), "in");

    // A unit change recomputes and relabels without another Calculate: 0.66 in becomes 1.67 cm.
    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    EXPECT_EQ(text(form, "depthOfFieldField"), "1.67");
    EXPECT_EQ(text(form, "depthOfFieldUnitLabel"), "cm");

    // Emptying the pitch and calculating again brings the result back to "-".
    type(form, "opticalPitchField", "");
    form.findChild<QPushButton*>("calculateButton")->click();
    EXPECT_EQ(text(form, "depthOfFieldField"), "-");
}

TEST(DepthOfFieldCalculatorWidgetTest, ItalianLocaleShowsAndTakesADecimalComma) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    auto record = std::make_shared<DepthOfFieldData>();
    record->setHorizontalResolution("600");
    record->setAngleOfView("40.5");
    DepthOfFieldCalculatorWidget form;
    form.setModel(record);
    // The record keeps a dot, "40.5"; the field shows it with the locale's comma.
    EXPECT_EQ(text(form, "angleOfViewField"), "40,5");
    type(form, "opticalPitchField", "25,5");
    // Comma input is stored in the record with a dot.
    EXPECT_EQ(record->opticalPitch(), "25.5");
    record->setOpticalPitch("50");
    record->setAngleOfView("40");
    // The pitch field still reads 25,5, yet the result matches the pitch of 50 set on the record,
    // so Calculate works from the record.
    form.findChild<QPushButton*>("calculateButton")->click();
    EXPECT_EQ(text(form, "depthOfFieldField"), "0,66");
}

TEST(StereoBaseCalculatorWidgetTest, ComputesInTheUsersUnit) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto record = std::make_shared<StereoBaseData>();
    StereoBaseCalculatorWidget form;
    form.setModel(record);
    EXPECT_EQ(text(form, "stereoBaseField"), "-");
    EXPECT_EQ(text(form, "targetDistanceUnitLabel"), "in");
    EXPECT_EQ(text(form, "stereoBaseUnitLabel"), "in");

    type(form, "angleOfViewField", "30");
    form.findChild<QPushButton*>("calculateButton")->click();
    // With no target distance the base comes out as 0.00.
    EXPECT_EQ(text(form, "stereoBaseField"), "0.00");
    type(form, "targetDistanceField", "20");
    EXPECT_EQ(record->targetDistance(), "20");
    form.findChild<QPushButton*>("calculateButton")->click();
    EXPECT_EQ(text(form, "stereoBaseField"), "10.72");

    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    // The field converts the stored 20 inches to 20 x 2.54 = 50.8 cm, while the record keeps "20".
    EXPECT_EQ(text(form, "targetDistanceField"), "50.8");
    EXPECT_EQ(text(form, "targetDistanceUnitLabel"), "cm");
    EXPECT_EQ(text(form, "stereoBaseUnitLabel"), "cm");
    EXPECT_EQ(text(form, "stereoBaseField"), "27.22");
    EXPECT_EQ(record->targetDistance(), "20");

    type(form, "targetDistanceField", "254");
    // Centimetres typed in are stored as inches: 254 / 2.54 = 100.
    EXPECT_EQ(record->targetDistance(), "100");
}

TEST(CalculatorWidgetsTest, LookFinished) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto depth = std::make_shared<DepthOfFieldData>();
    depth->setOpticalPitch("50");
    depth->setHorizontalResolution("600");
    depth->setAngleOfView("40");
    auto* depthForm = new DepthOfFieldCalculatorWidget;
    depthForm->setModel(depth);
    SimpleDialog depthDialog(depthForm, nullptr);
    // The dialogs live on the stack, so closing must not delete them.
    depthDialog.setAttribute(Qt::WA_DeleteOnClose, false);
    depthDialog.setWindowTitle("Lenticular depth of field");
    depthDialog.show();
    // Saves a picture of the filled-in depth of field dialog.
    formtest::saveShot(depthDialog, "depth-of-field-calculator");

    auto stereo = std::make_shared<StereoBaseData>();
    stereo->setAngleOfView("30");
    auto* stereoForm = new StereoBaseCalculatorWidget;
    stereoForm->setModel(stereo);
    SimpleDialog stereoDialog(stereoForm, nullptr);
    stereoDialog.setAttribute(Qt::WA_DeleteOnClose, false);
    stereoDialog.setWindowTitle("Stereo base");
    stereoDialog.show();
    // Saves a picture of the stereo base dialog, which has only its angle of view filled in.
    formtest::saveShot(stereoDialog, "stereo-base-calculator");
}
