// The two pitch-test forms: entry in the user's locale and units, the chart type, and the
// messages of "Generate" with the 144000-pixel limit.
#include "common/gui/SimpleDialog.h"
#include "tavrimond/gui/forms/MechanicalPitchTestWidget.h"
#include "tavrimond/gui/forms/OpticalPitchTestWidget.h"

#include "FormsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// The field is emptied with select-all and Backspace, then the text is typed and Return commits
// it. A missing field fails the test, and the ASSERT returns only from this helper.
void type(QWidget& form, const char* name, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// These values are valid. Only the width and the horizontal resolution change from case to case in
// the Generate test.
template <typename Record> void fill(Record& record, const QString& width, const QString& resolution) {
    record.setStartPitch("39");
    record.setEndPitch("41");
    record.setHorizontalResolution(resolution);
    record.setVerticalResolution("720");
    record.setWidth(width);
    record.setHeight("2");
}

// Presses Generate in a dialog hosting the form; reports whether the dialog was accepted and
// what the error box said.
template <typename Form, typename Record>
std::pair<bool, formtest::MessageBox> generate(const std::shared_ptr<Record>& record) {
    auto* form = new Form;
    form->setModel(record);
    // If the dialog has already been deleted when Generate returns, the QPointer reads null and
    // the delete below does nothing.
    QPointer<SimpleDialog> dialog = new SimpleDialog(form, nullptr);
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    // The click runs while messageBoxDuring polls for a modal message box. Any error box is
    // recorded and closed with Ok, so it cannot block the test.
    const formtest::MessageBox box =
        formtest::messageBoxDuring([&] { form->template findChild<QPushButton*>("generateButton")->click(); });
    const bool wasAccepted = accepted.count() == 1;
    delete dialog.data();
    return {wasAccepted, box};
}

} // namespace

// The record keeps dot decimals and the German field shows commas: "40.040" shows as "40,040",
// typed "39,9" is stored as "39.9", and an empty field is stored empty.
TEST(PitchTestWidgetsTest, NumbersFollowTheLocaleAndLengthsTheUnit) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    auto record = std::make_shared<MechanicalPitchTestData>();
    record->setEndPitch("40.040");
    MechanicalPitchTestWidget form;
    form.setModel(record);
    EXPECT_EQ(form.findChild<QLineEdit*>("endPitchField")->text(), "40,040");
    type(form, "startPitchField", "39,9");
    EXPECT_EQ(record->startPitch(), "39.9");
    type(form, "startPitchField", "");
    EXPECT_EQ(record->startPitch(), "");
    EXPECT_EQ(form.findChild<QLabel*>("widthUnitLabel")->text(), "in");

    // Changing the unit setting relabels the open form. A width of 13.22 in shows as 13.22 × 2.54
    // = 33,5788 cm, and typing 33,5788 cm into the height stores 13.22 in.
    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    record->setWidth("13.22");
    EXPECT_EQ(form.findChild<QLabel*>("widthUnitLabel")->text(), "cm");
    EXPECT_EQ(form.findChild<QLabel*>("heightUnitLabel")->text(), "cm");
    EXPECT_EQ(form.findChild<QLineEdit*>("widthField")->text(), "33,5788");
    type(form, "heightField", "33,5788");
    EXPECT_EQ(record->height(), "13.22");
}

// An empty stored type shows "Color" and an unknown "SEPIA" shows empty text. In every case the
// record keeps what it held and no saveRequest is sent.
TEST(PitchTestWidgetsTest, ChartTypeIsShownWithoutWritingAndWrittenWhenPicked) {
    formtest::ScopedSettings settings;
    const struct {
        QString stored;
        QString shown;
    } cases[] = {{"", "Color"}, {"COLOR", "Color"}, {"BLACK_AND_WHITE", "Black and White"}, {"SEPIA", ""}};
    for (const auto& c : cases) {
        auto record = std::make_shared<OpticalPitchTestData>();
        record->setType(c.stored);
        QSignalSpy saves(record.get(), &OpticalPitchTestData::saveRequest);
        OpticalPitchTestWidget form;
        form.setModel(record);
        auto* box = form.findChild<QComboBox*>("typeComboBox");
        EXPECT_EQ(box->currentText(), c.shown) << c.stored.toStdString();
        EXPECT_EQ(record->type(), c.stored);
        EXPECT_EQ(saves.count(), 0);
    }

    // With focus on the combo box, typing "b" picks "Black and White" and writes
    // "BLACK_AND_WHITE". Setting the record afterwards moves the combo box back to "Color".
    auto record = std::make_shared<OpticalPitchTestData>();
    OpticalPitchTestWidget form;
    form.setModel(record);
    form.show();
    auto* box = form.findChild<QComboBox*>("typeComboBox");
    box->setFocus();
    QTest::keyClicks(box, "b");
    EXPECT_EQ(record->type(), "BLACK_AND_WHITE");
    record->setType("COLOR");
    EXPECT_EQ(box->currentText(), "Color");
}

// A 100 in width at 1440 PPI gives exactly 144000 pixels and is accepted, while 1440.01 goes past
// the limit. Each fault in the message ends with a newline, and several faults are reported
// together.
TEST(PitchTestWidgetsTest, GenerateAcceptsOnlyValidSettings) {
    formtest::ScopedSettings settings;
    const struct {
        QString width, resolution;
        bool accepted;
        QString message;
    } cases[] = {
        {"10", "600", true, ""},
        {"100", "1440", true, ""},   // exactly 144000 pixels wide
        {"100", "1440.01", false, "Image width cannot exceed 144000 pixels.\n"},
        {"", "abc", false, "Horizontal resolution is not a number.\nWidth is mandatory.\n"},
        {"101", "5", false,
         "Horizontal resolution must be between 10 and 10353.\nWidth must be between 1 and 100.\n"},
    };
    for (const auto& c : cases) {
        auto optical = std::make_shared<OpticalPitchTestData>();
        fill(*optical, c.width, c.resolution);
        // Both forms get the same inputs and must agree on acceptance and on the text of the
        // message.
        const auto [opticalAccepted, opticalBox] = generate<OpticalPitchTestWidget>(optical);
        EXPECT_EQ(opticalAccepted, c.accepted) << c.width.toStdString() << " " << c.resolution.toStdString();
        // The optical form's box must open exactly when the dialog is not accepted.
        EXPECT_EQ(opticalBox.shown, !c.accepted);
        EXPECT_EQ(opticalBox.text, c.message);

        auto mechanical = std::make_shared<MechanicalPitchTestData>();
        fill(*mechanical, c.width, c.resolution);
        const auto [mechanicalAccepted, mechanicalBox] = generate<MechanicalPitchTestWidget>(mechanical);
        EXPECT_EQ(mechanicalAccepted, c.accepted);
        EXPECT_EQ(mechanicalBox.text, c.message);
        // The title and icon are checked only when a box appeared.
        if (mechanicalBox.shown) {
            EXPECT_EQ(mechanicalBox.title, "Error");
            EXPECT_EQ(mechanicalBox.icon, QMessageBox::Critical);
        }
        // What was typed stays in the project either way.
        EXPECT_EQ(mechanical->width(), c.width);
    }
}

TEST(PitchTestWidgetsTest, LookFinished) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto optical = std::make_shared<OpticalPitchTestData>();
    fill(*optical, "4", "720");
    auto* opticalForm = new OpticalPitchTestWidget;
    opticalForm->setModel(optical);
    SimpleDialog opticalDialog(opticalForm, nullptr);
    // The dialogs are on the stack, so deleting them on close is turned off.
    opticalDialog.setAttribute(Qt::WA_DeleteOnClose, false);
    opticalDialog.setWindowTitle("Optical pitch test");
    opticalDialog.show();
    formtest::saveShot(opticalDialog, "optical-pitch-test");

    // The mechanical form is grabbed with an empty record, next to the optical one filled with
    // valid values.
    auto mechanical = std::make_shared<MechanicalPitchTestData>();
    auto* mechanicalForm = new MechanicalPitchTestWidget;
    mechanicalForm->setModel(mechanical);
    SimpleDialog mechanicalDialog(mechanicalForm, nullptr);
    mechanicalDialog.setAttribute(Qt::WA_DeleteOnClose, false);
    mechanicalDialog.show();
    formtest::saveShot(mechanicalDialog, "mechanical-pitch-test");
}
