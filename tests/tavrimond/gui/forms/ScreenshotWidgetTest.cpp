// The screenshot form: the record's size and kind in the fields, edits written as each field is
// left, the messages of "Generate" and the dialog it accepts only for a valid size.
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include "data/ScreenshotData.h"
#include "tavrimond/gui/forms/ScreenshotWidget.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::formtest;

namespace {

// The layout reparents the form to the dialog, which then deletes it. The form and the test share
// the same ScreenshotData record.
struct Host {
    QDialog dialog;
    ScreenshotWidget* form = new ScreenshotWidget();
    std::shared_ptr<ScreenshotData> record = std::make_shared<ScreenshotData>();
    Host() {
        (new QVBoxLayout(&dialog))->addWidget(form);
        form->setModel(record);
        dialog.show();
    }
    template <typename T>
    T* field(const char* name) { return form->findChild<T*>(name); }
};

TEST(ScreenshotWidgetTest, GenerateReportsEveryProblemAndAcceptsOnlyAValidSize) {
    struct Case {
        QString width, height;
        QString messages; // empty: accepted
    };
    // Sizes run from 1 to 4000 pixels, both ends included, so 4000 × 1 passes while 4001 and 0
    // both fail. Messages come in field order, each ending with a newline.
    const Case cases[] = {
        {"", "", "Width is mandatory.\nHeight is mandatory.\n"},
        {"4000", "1", ""},
        {"4001", "0", "Width must be between 1 and 4000 pixels.\nHeight must be between 1 and 4000 pixels.\n"},
        {"640", "", "Height is mandatory.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.width + " x " + c.height).toStdString());
        Host host;
        // The size goes in through the record, not the fields, so the form must already show it
        // before Generate checks it.
        host.record->setSize(SizeData(c.width, c.height));
        const MessageBox box = messageBoxDuring([&] { host.field<QPushButton>("generateButton")->click(); });
        EXPECT_EQ(box.shown, !c.messages.isEmpty());
        EXPECT_EQ(box.text, c.messages);
        if (box.shown) {
            EXPECT_EQ(box.title, "Error");
        }
        // Success accepts the dialog. On failure the dialog is never finished, so its result stays
        // at QDialog's initial Rejected.
        EXPECT_EQ(host.dialog.result(), c.messages.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(ScreenshotWidgetTest, FieldsShowTheRecordAndWriteItWhenLeft) {
    Host host;
    auto* width = host.field<QLineEdit>("widthField");
    auto* height = host.field<QLineEdit>("heightField");
    EXPECT_TRUE(width->text().isEmpty());
    EXPECT_EQ(width->placeholderText(), "1 - 4000");

    // Leaving a field (Enter in the dialog would press "Generate") finishes its editing.
    QTest::keyClicks(width, "1920");
    // Width is written on its own before height is typed, showing that each field writes just its
    // own half of the size.
    emit width->editingFinished();
    EXPECT_EQ(host.record->size().width(), "1920");
    QTest::keyClicks(height, "1080");
    emit height->editingFinished();
    EXPECT_EQ(host.record->size(), SizeData("1920", "1080"));
    // Typing keeps to digits.
    height->selectAll();
    // The field's input rule drops the letter and the minus, leaving "12".
    QTest::keyClicks(height, "12a-");
    EXPECT_EQ(height->text(), "12");

    // Record changes flow the other way too and replace the field texts.
    host.record->setSize(SizeData("800", "600"));
    EXPECT_EQ(width->text(), "800");
    EXPECT_EQ(height->text(), "600");

    auto* kind = host.field<QComboBox>("renderingTypeComboBox");
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(0), "Single Image");
    EXPECT_EQ(kind->itemText(1), "Color Anaglyph");
    EXPECT_EQ(kind->itemText(2), "Grayscale Anaglyph");
    // The three kinds map to combo indices 0 to 2 in both directions: picking index 2 stores
    // GRAYSCALE_ANAGLYPH, and storing COLOR_ANAGLYPH selects index 1.
    kind->setCurrentIndex(2);
    EXPECT_EQ(host.record->renderingType(), ImageRenderingType::GRAYSCALE_ANAGLYPH);
    host.record->setRenderingType(ImageRenderingType::COLOR_ANAGLYPH);
    EXPECT_EQ(kind->currentIndex(), 1);

    // Turning the rendering type off hides both the combo box and its label. The visibility checks
    // hold only because the dialog is shown.
    host.form->setRenderingTypeEnabled(false);
    EXPECT_FALSE(kind->isVisible());
    EXPECT_FALSE(host.field<QLabel>("renderingTypeLabel")->isVisible());
    host.form->setRenderingTypeEnabled(true);
    EXPECT_TRUE(kind->isVisible());
    saveShot(host.dialog, "screenshot-form");
}

} // namespace
