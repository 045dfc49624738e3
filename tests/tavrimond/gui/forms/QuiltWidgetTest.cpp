// The quilt form: proposals on opening and on Reset, the layout written at once, and the
// messages of Generate.
#include "tavrimond/gui/forms/QuiltWidget.h"

#include "common/gui/SimpleDialog.h"

#include "FormsTestSupport.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// QuiltForm sets up images, a model, the widget and a SimpleDialog around it. Turning off
// delete-on-close keeps the dialog alive after reject(), and the destructor deletes it through the
// QPointer.
struct QuiltForm {
    // count images, all enabled; only the first, which gives the block size, has the given
    // size (the others stay small so that writing them is quick).
    QuiltForm(int count, const QSize& size) {
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QString("view-%1.png").arg(i));
            // Only the first image gets the given size, because the block proposal comes from the
            // first enabled image. The rest are 8 × 8 so they are quick to write.
            QImage image(i == 0 ? size : QSize(8, 8), QImage::Format_RGB32);
            image.fill(Qt::darkMagenta);
            image.save(path);
            auto file = std::make_shared<FileData>();
            file->setFilePath(path);
            files->append(file);
        }
        model = std::make_shared<QuiltViewModel>(quilt, files);
        form = new QuiltWidget;
        form->setModel(model);
        dialog = new SimpleDialog(form, nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~QuiltForm() { delete dialog.data(); }

    // Reads a line edit of that name if there is one, otherwise a label of that name.
    QString text(const char* name) const {
        if (auto* edit = form->findChild<QLineEdit*>(name))
            return edit->text();
        return form->findChild<QLabel*>(name)->text();
    }
    // Select-all plus Backspace empties the field even when the new text is empty. Return then
    // finishes the edit so the value reaches the model.
    void type(const char* name, const QString& text) {
        auto* edit = form->findChild<QLineEdit*>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks Generate while capturing any message box. The dialog counts as accepted only if
    // accepted was emitted exactly once.
    std::pair<bool, formtest::MessageBox> generate() {
        QSignalSpy accepted(dialog.data(), &QDialog::accepted);
        const formtest::MessageBox box =
            formtest::messageBoxDuring([&] { form->findChild<QPushButton*>("generateButton")->click(); });
        return {accepted.count() == 1, box};
    }

    QTemporaryDir dir;
    std::shared_ptr<FilesData> files = std::make_shared<FilesData>();
    std::shared_ptr<QuiltData> quilt = std::make_shared<QuiltData>();
    std::shared_ptr<QuiltViewModel> model;
    QuiltWidget* form = nullptr;
    QPointer<SimpleDialog> dialog;
};

} // namespace

TEST(QuiltWidgetTest, OpeningProposesGridAndBlockAndResetBringsThemBack) {
    QuiltForm q(12, {3000, 2000});
    // Twelve images give a 4 × 3 grid, and the 3000 × 2000 first image gives a 1200 × 800 block.
    EXPECT_EQ(q.text("rowsField"), "4");
    EXPECT_EQ(q.text("colsField"), "3");
    EXPECT_EQ(q.text("blockWidthField"), "1200");
    EXPECT_EQ(q.text("blockHeightField"), "800");
    EXPECT_EQ(q.form->findChild<QComboBox*>("layoutComboBox")->currentText(), "Bottom Up");

    q.type("blockWidthField", "500");
    EXPECT_EQ(q.model->blockWidth(), "500");
    // The combo box is indexed by the layout's id, so its item order matches the layout ids. The
    // choice is written into the QuiltData at once.
    q.form->findChild<QComboBox*>("layoutComboBox")->setCurrentIndex(QuiltLayout::TOP_DOWN.id());
    EXPECT_EQ(q.quilt->layout(), QuiltLayout::TOP_DOWN);
    // Reset brings the block width back to 1200 but leaves the layout at Top Down.
    q.form->findChild<QPushButton*>("resetButton")->click();
    EXPECT_EQ(q.text("blockWidthField"), "1200");
    EXPECT_EQ(q.model->blockWidth(), "1200");
    EXPECT_EQ(q.form->findChild<QComboBox*>("layoutComboBox")->currentText(), "Top Down");

    // The layout stays in the project when the dialog is cancelled.
    q.dialog->reject();
    EXPECT_EQ(q.quilt->layout(), QuiltLayout::TOP_DOWN);
}

TEST(QuiltWidgetTest, GenerateReportsBadBlocksAndKeepsTheDialogOpen) {
    const struct {
        QString width, height;
        bool accepted;
        QString message;
    } cases[] = {
        {"640", "480", true, ""},
        {"1201", "480", false, "Block width must be between 20 and 1200 pixels.\n"},
        {"640", "", false, "Block height is mandatory.\n"},
        {"", "19", false, "Block width is mandatory.\nBlock height must be between 20 and 1200 pixels.\n"},
    };
    for (const auto& c : cases) {
        QuiltForm q(4, {640, 480});
        // Each case starts from a new form with four 640 × 480 images, so a failure in one case
        // cannot carry into the next.
        q.type("blockWidthField", c.width);
        q.type("blockHeightField", c.height);
        const auto [accepted, box] = q.generate();
        EXPECT_EQ(accepted, c.accepted) << c.width.toStdString() << " x " << c.height.toStdString();
        // Each message ends with a newline and they appear in field order: the width message comes
        // before the height message.
        EXPECT_EQ(box.text, c.message);
        if (box.shown) {
            EXPECT_EQ(box.title, "Error");
        }
        // A refused Generate leaves the user's typed text in the field.
        EXPECT_EQ(q.text("blockWidthField"), c.width);
    }
}

TEST(QuiltWidgetTest, NoImagesToQuiltIsRefused) {
    QuiltForm q(0, {});
    // With no images the grid still shows 1 × 1 and the block width stays empty.
    EXPECT_EQ(q.text("rowsField"), "1");
    EXPECT_EQ(q.text("colsField"), "1");
    EXPECT_EQ(q.text("blockWidthField"), "");
    const auto [accepted, box] = q.generate();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(box.text, "No image is enabled: enable at least one image to make a quilt.\n");
}

TEST(QuiltWidgetTest, LooksFinished) {
    QuiltForm q(12, {3000, 2000});
    q.dialog->setWindowTitle("Quilt");
    q.dialog->show();
    // Saves an image of the shown dialog under "quilt-form" for a visual check of the finished
    // layout.
    formtest::saveShot(*q.dialog, "quilt-form");
}
