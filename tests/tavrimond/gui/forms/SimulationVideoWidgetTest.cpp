// The simulation video form: the back-and-forth box and its multiplier for each format, the two
// pages of the frame count, edits written through to the project and back, the hidden image-kind
// row, and "Generate" that accepts the dialog only for input that can be filmed.
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include "data/FileData.h"
#include "data/FilesData.h"
#include "data/ImageData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"
#include "data/SimulationVideoData.h"
#include "tavrimond/gui/forms/SimulationVideoWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::formtest;

namespace {

class SimulationVideoWidgetTest : public ::testing::Test {
protected:
    // 45 degrees of view at 2 frames per degree over ten views: 91 automatic frames, 81 for an
    // anaglyph seen from 30 inches.
    std::shared_ptr<ProjectData> makeProject(int views = 10) {
        settings->setValue(SessionProperties::Options::FRAMES_PER_DEGREE, 2);
        auto project = std::make_shared<ProjectData>();
        project->simulation()->setAngleOfView("45");
        project->simulation()->setInterlacingDistance("30");
        project->print()->image()->setSideImagesToBlend(1);
        for (int i = 0; i < views; ++i)
            project->print()->image()->files()->append(std::make_shared<FileData>());
        return project;
    }

    ScopedSettings settings;
};

// The form in a dialog, bound to a view model of the project as the video action binds it.
struct Host {
    QDialog dialog;
    SimulationVideoWidget* form = new SimulationVideoWidget();
    std::shared_ptr<ProjectData> project;
    std::shared_ptr<SimulationVideoData> video;

    explicit Host(std::shared_ptr<ProjectData> p) : project(std::move(p)), video(project->simulation()->simulationVideo()) {
        (new QVBoxLayout(&dialog))->addWidget(form);
        form->setModel(std::make_shared<SimulationVideoViewModel>(project));
        dialog.show();
    }
    template <typename T>
    T* field(const char* name) { return form->findChild<T*>(name); }
    QString currentPage() { return field<QStackedWidget>("framesStackedWidget")->currentWidget()->objectName(); }
    QString multiplier() { return field<QLabel>("multiplierLabel")->text(); }
    bool backAndForthEnabled() { return field<QCheckBox>("backAndForthCheckBox")->isEnabled(); }
};

TEST_F(SimulationVideoWidgetTest, BackAndForthPlaysOnlyForVideosAndDoublesTheirLength) {
    const struct {
        const VideoFormat* format;
        bool backAndForth;
        bool enabled;
        const char* multiplier;
    } cases[] = {
        {&VideoFormat::MP4, true, true, "x 2"},
        {&VideoFormat::MP4, false, true, "x 1"},
        {&VideoFormat::WEBM, true, true, "x 2"},
        // A sequence never plays back: the box stays checked but counts for nothing.
        {&VideoFormat::JPEG_SEQUENCE, true, false, "x 1"},
        {&VideoFormat::PNG_SEQUENCE, true, false, "x 1"},
        {&VideoFormat::TIFF_SEQUENCE, false, false, "x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format->label().toStdString() + (c.backAndForth ? ", back and forth" : ""));
        // Opening on the stored choice.
        auto project = makeProject();
        project->simulation()->simulationVideo()->setFormat(*c.format);
        project->simulation()->simulationVideo()->setBackAndForthEnabled(c.backAndForth);
        Host host(project);
        EXPECT_EQ(host.field<QComboBox>("formatComboBox")->currentText(), c.format->label());
        EXPECT_EQ(host.field<QCheckBox>("backAndForthCheckBox")->isChecked(), c.backAndForth);
        EXPECT_EQ(host.backAndForthEnabled(), c.enabled);
        EXPECT_EQ(host.multiplier(), c.multiplier);
    }

    // Switching formats in the form: a sequence and back to a video, the box left checked.
    auto project = makeProject();
    project->simulation()->simulationVideo()->setFormat(VideoFormat::WEBM);
    project->simulation()->simulationVideo()->setBackAndForthEnabled(false);
    Host host(project);
    host.field<QCheckBox>("backAndForthCheckBox")->click();
    EXPECT_TRUE(host.video->isBackAndForthEnabled());
    EXPECT_EQ(host.multiplier(), "x 2");
    auto* format = host.field<QComboBox>("formatComboBox");
    format->setCurrentIndex(format->findData(VideoFormat::JPEG_SEQUENCE.id()));
    EXPECT_EQ(host.video->format(), VideoFormat::JPEG_SEQUENCE);
    EXPECT_FALSE(host.backAndForthEnabled());
    EXPECT_TRUE(host.field<QCheckBox>("backAndForthCheckBox")->isChecked());
    EXPECT_EQ(host.multiplier(), "x 1");
    format->setCurrentIndex(format->findData(VideoFormat::WEBM.id()));
    EXPECT_TRUE(host.backAndForthEnabled());
    EXPECT_EQ(host.multiplier(), "x 2");
    saveShot(host.dialog, "simulation-video-form");
}

TEST_F(SimulationVideoWidgetTest, AutoShowsTheAutomaticCountAndFollowsTheChoicesAtOnce) {
    Host host(makeProject());
    auto* autoBox = host.field<QCheckBox>("autoFramesCheckBox");
    auto* autoField = host.field<QLineEdit>("autoFramesField");
    auto* frames = host.field<QLineEdit>("framesField");
    ASSERT_TRUE(host.video->isAutoFramesEnabled());
    EXPECT_TRUE(autoBox->isChecked());
    EXPECT_EQ(host.currentPage(), "autoFramesPage");
    EXPECT_TRUE(autoField->isReadOnly());
    EXPECT_EQ(autoField->text(), "91");

    // The anaglyph and no-flipping choices change the count shown, without leaving the page.
    auto* type = host.field<QComboBox>("renderingTypeComboBox");
    type->setCurrentIndex(type->findData(ImageRenderingType::COLOR_ANAGLYPH.id()));
    EXPECT_EQ(host.video->renderingType(), ImageRenderingType::COLOR_ANAGLYPH);
    EXPECT_EQ(autoField->text(), "81");
    type->setCurrentIndex(type->findData(ImageRenderingType::SINGLE_IMAGE.id()));
    EXPECT_EQ(autoField->text(), "91");
    host.field<QCheckBox>("noFlipCheckBox")->click();
    EXPECT_TRUE(host.video->isNoFlippingEnabled());
    EXPECT_NE(autoField->text(), "91");
    host.field<QCheckBox>("noFlipCheckBox")->click();
    EXPECT_EQ(autoField->text(), "91");

    // Typed frames: digits only, three at most, written as typed.
    autoBox->click();
    EXPECT_FALSE(host.video->isAutoFramesEnabled());
    EXPECT_EQ(host.currentPage(), "framesPage");
    EXPECT_EQ(frames->placeholderText(), "1 - 100");
    frames->clear();
    QTest::keyClicks(frames, "1a2b34");
    EXPECT_EQ(frames->text(), "123");
    EXPECT_EQ(host.video->frames(), "123");
    autoBox->click();
    EXPECT_EQ(host.currentPage(), "autoFramesPage");
    EXPECT_EQ(host.video->frames(), "123");
}

TEST_F(SimulationVideoWidgetTest, EditsReachTheProjectAndTheProjectReachesTheControls) {
    Host host(makeProject());
    auto* resolution = host.field<QComboBox>("resolutionComboBox");
    resolution->setCurrentIndex(resolution->findData(VideoResolution::RES_360P.id()));
    EXPECT_EQ(host.video->resolution(), VideoResolution::RES_360P);
    EXPECT_EQ(resolution->count(), VideoResolution::list().size());
    EXPECT_EQ(host.field<QComboBox>("formatComboBox")->itemText(0), "MP4 + H.264");

    // Changes made to the record elsewhere show at once.
    host.video->setFormat(VideoFormat::TIFF_SEQUENCE);
    EXPECT_EQ(host.field<QComboBox>("formatComboBox")->currentText(), "TIFF Sequence");
    EXPECT_FALSE(host.backAndForthEnabled());
    host.video->setResolution(VideoResolution::RES_1080P);
    EXPECT_EQ(resolution->currentText(), "1920 x 1080 - FHD");
    host.video->setRenderingType(ImageRenderingType::GRAYSCALE_ANAGLYPH);
    EXPECT_EQ(host.field<QComboBox>("renderingTypeComboBox")->currentText(), "Grayscale Anaglyph");
    host.video->setNoFlippingEnabled(true);
    EXPECT_TRUE(host.field<QCheckBox>("noFlipCheckBox")->isChecked());
    host.video->setFrames("42");
    EXPECT_EQ(host.field<QLineEdit>("framesField")->text(), "42");
    host.video->setAutoFramesEnabled(false);
    EXPECT_EQ(host.currentPage(), "framesPage");

    // Another view model: the old one no longer drives the form.
    auto other = makeProject();
    other->simulation()->simulationVideo()->setFormat(VideoFormat::MP4);
    host.form->setModel(std::make_shared<SimulationVideoViewModel>(other));
    EXPECT_EQ(host.field<QComboBox>("formatComboBox")->currentText(), "MP4 + H.264");
    host.video->setFormat(VideoFormat::PNG_SEQUENCE);
    EXPECT_EQ(host.field<QComboBox>("formatComboBox")->currentText(), "MP4 + H.264");
    EXPECT_EQ(host.video->format(), VideoFormat::PNG_SEQUENCE);

    // Horizontal lenses make no anaglyph: the row goes, the stored kind stays.
    host.form->setRenderingTypeEnabled(false);
    EXPECT_FALSE(host.field<QComboBox>("renderingTypeComboBox")->isVisible());
    EXPECT_FALSE(host.field<QLabel>("renderingTypeLabel")->isVisible());
    host.form->setRenderingTypeEnabled(true);
    EXPECT_TRUE(host.field<QComboBox>("renderingTypeComboBox")->isVisible());
}

TEST_F(SimulationVideoWidgetTest, GenerateAcceptsTheDialogOnlyForInputThatCanBeFilmed) {
    const struct {
        const char* name;
        bool autoFrames;
        QString frames;
        bool noFlipping;
        const ImageRenderingType* type;
        QString message; // empty: accepted
        int views = 10;
    } cases[] = {
        {"automatic", true, "", false, &ImageRenderingType::SINGLE_IMAGE, ""},
        {"typed", false, "10", false, &ImageRenderingType::SINGLE_IMAGE, ""},
        {"typed 100", false, "100", false, &ImageRenderingType::SINGLE_IMAGE, ""},
        {"empty", false, "", false, &ImageRenderingType::SINGLE_IMAGE, "Frames is mandatory.\n"},
        {"above 100", false, "150", false, &ImageRenderingType::SINGLE_IMAGE, "Frames must be between 1 and 100.\n"},
        {"zero", false, "0", false, &ImageRenderingType::SINGLE_IMAGE, "Frames must be between 1 and 100.\n"},
        // Two views blended with one side image leave no range free of flipping for two eyes.
        {"anaglyph without range", true, "", true, &ImageRenderingType::COLOR_ANAGLYPH, "cannot be made", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(c.views);
        const auto video = project->simulation()->simulationVideo();
        video->setAutoFramesEnabled(c.autoFrames);
        video->setFrames(c.frames);
        video->setNoFlippingEnabled(c.noFlipping);
        video->setRenderingType(*c.type);
        Host host(project);
        const MessageBox box = messageBoxDuring([&] { host.field<QPushButton>("generateButton")->click(); });
        EXPECT_EQ(box.shown, !c.message.isEmpty());
        if (box.shown) {
            EXPECT_EQ(box.title, "Error");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_TRUE(box.text.contains(c.message)) << box.text.toStdString();
            EXPECT_TRUE(box.text.endsWith("\n"));
            // The dialog stays open with the input as typed.
            EXPECT_TRUE(host.dialog.isVisible());
            EXPECT_EQ(video->frames(), c.frames);
        }
        EXPECT_EQ(host.dialog.result(), c.message.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
