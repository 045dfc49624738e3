// Views the window cannot read, as the user meets them: the list item's tool tip and the
// preview's message say why, in the interlacing job's words, and a cut-short view shows the part
// that was decoded under its reason.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "data/DataSerializer.h"
#include "depth/DepthEstimatorService.h"
#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/DepthToggleAction.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/previews/ThumbImagePreviewWidget.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"
#include "tests/support/BadViewFiles.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"
#include "tests/tavrimond/gui/imagelist/ImageListTestSupport.h"
#include "common/ImageUtils.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

class UnreadableViewsWindowTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        window = std::make_unique<TavrimondWindow>(QString());
        window->resize(1400, 900);
    }
    void TearDown() override {
        window->getProject()->setSaved(true);
        window.reset();
    }

    ThumbImagePreviewWidget* preview() const { return window->findChild<ThumbImagePreviewWidget*>(); }

    // The preview's message area: the overlay along the top of the single-image preview; the
    // one in its middle carries the progress and failures of depth maps and refocusing.
    StatusMessagePlugin* messageArea(StatusMessagePlugin::Placement placement = StatusMessagePlugin::Placement::Top) const {
        for (ImageWidgetPlugin* plugin : preview()->getPlugins()) {
            auto* message = qobject_cast<StatusMessagePlugin*>(plugin);
            if (message && message->getPlacement() == placement)
                return message;
        }
        return nullptr;
    }

    QString toolTipOf(int row) const {
        return window->getImageListViewModel()->data(window->getImageListViewModel()->index(row, 0), Qt::ToolTipRole)
            .toString();
    }

    bool allMade() const {
        const auto files = window->getProject()->print()->image()->files();
        return std::all_of(files->begin(), files->end(), [](const auto& f) { return f->isThumbnailGenerated(); });
    }

    std::unique_ptr<TavrimondWindow> window;
};

TEST_F(UnreadableViewsWindowTest, TheItemsToolTipAndThePreviewSayWhyAViewCannotBeRead) {
    const QStringList views{
        writeTruncatedJpeg(path("truncated.jpg")), writeEmptyFile(path("bad.png")),
        writeTextFile(path("text.png")),           linkToDevice(path("zero.png")),
        writeImageFile(path("good.png")),          writeBytes(path("empty.png"), pngClaiming(0, 0))};
    window->setModel(smallProject(views));
    window->show();
    ASSERT_TRUE_WITHIN(allMade(), 30000);

    const QString truncated =
        "Cannot read image \"truncated.jpg\": the file is truncated or corrupt (Premature end of JPEG file)";
    EXPECT_EQ(toolTipOf(0), truncated);
    EXPECT_EQ(toolTipOf(1), "Cannot read image \"bad.png\": the file is empty");
    EXPECT_TRUE(
        toolTipOf(2).startsWith("Cannot read image \"text.png\": not an image, or its header is damaged"))
        << toolTipOf(2).toStdString();
    EXPECT_EQ(toolTipOf(3), "Cannot read image \"zero.png\": it is a device, not a regular file");
    EXPECT_EQ(toolTipOf(4), "");
    EXPECT_TRUE(
        toolTipOf(5).startsWith("Cannot read image \"empty.png\": not an image, or its header is damaged"))
        << toolTipOf(5).toStdString();

    // The tool tip the list shows when the pointer rests on an item.
    ThumbListView* list = window->getThumbListView();
    const QRect item = list->visualRect(list->model()->index(1, 0));
    QHelpEvent help(QEvent::ToolTip, item.center(), list->viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Cannot read image \"bad.png\": the file is empty");
    QToolTip::hideText();

    // The current view, the cut-short JPEG: its decoded part under the reason.
    StatusMessagePlugin* message = messageArea();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isEnabled());
    EXPECT_EQ(message->getMessage(), truncated);
    ASSERT_TRUE_WITHIN(!preview()->getImageBlob().isEmpty(), 10000);
    const QImage shown = ImageUtils::blobToImage(preview()->getImageBlob());
    EXPECT_EQ(shown.size(), QSize(160, 120));
    keepShot(*window, "unreadable-truncated-preview");

    // Moving on: another reason, then none.
    list->setCurrentIndex(list->model()->index(3, 0));
    EXPECT_EQ(message->getMessage(), "Cannot read image \"zero.png\": it is a device, not a regular file");
    keepShot(*window, "unreadable-device-preview");
    list->setCurrentIndex(list->model()->index(4, 0));
    EXPECT_EQ(message->getMessage(), "");
}

TEST_F(UnreadableViewsWindowTest, TogglesOnANewOrEmptyProjectLeaveTheDiscardedProjectsImagesAlone) {
    const QStringList views{writeImageFile(path("first.png")), writeImageFile(path("second.png"))};
    const QString emptyProject = path("empty.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*smallProject({}), emptyProject));
    auto* depth = window->findChild<DepthToggleAction*>();
    auto* refocus = window->findChild<BokehToggleAction*>();
    auto* thumbs = window->findChild<ThumbListViewMediator*>();
    ASSERT_TRUE(depth && refocus && thumbs);
    QSignalSpy depthStarted(depth, &GenerationToggleAction::generationStarted);
    QSignalSpy refocusStarted(refocus, &GenerationToggleAction::generationStarted);

    // The project after New, and an opened project without images: the list is reset to nothing.
    const std::function<void()> replacements[] = {
        [&] { window->setModel(std::shared_ptr<ProjectData>(DataSerializer::createDefaultProject())); },
        [&] { window->loadFile(emptyProject); },
    };
    for (const auto& replace : replacements) {
        window->setModel(smallProject(views));
        ASSERT_TRUE_WITHIN(allMade(), 30000);
        ASSERT_NE(thumbs->getCurrentFile(), nullptr);
        EXPECT_EQ(thumbs->getCurrentFile()->filePath(), views[0]);

        replace();
        EXPECT_EQ(thumbs->getCurrentFile(), nullptr);
        window->getProject()->bokeh()->setBlurAmount("5");
        depth->trigger();
        EXPECT_TRUE(depth->isChecked());
        refocus->trigger();
        EXPECT_TRUE(refocus->isChecked());
        QCoreApplication::processEvents();
        EXPECT_EQ(depthStarted.count(), 0);
        EXPECT_EQ(refocusStarted.count(), 0);
        refocus->trigger(); // off again; the first tool comes back on
    }
}

TEST_F(UnreadableViewsWindowTest, AProjectWhoseViewsAreGoneOpensAfterOneWarning) {
    QStringList views;
    for (int i = 1; i <= 8; ++i)
        views << writeImageFile(path(QString("view%1.png").arg(i)));
    const QString projectFile = path("gone.tavrimond");
    ASSERT_TRUE(DataSerializer::writeProject(*smallProject(views), projectFile));
    for (const QString& view : views.mid(1))
        ASSERT_TRUE(QFile::remove(view));

    window->show();
    BoxSeen box;
    {
        ModalScript script({[&](QWidget* modal) {
            keepShot(*modal, "missing-views-warning");
            answerBox(QMessageBox::Ok, &box)(modal);
        }});
        window->loadFile(projectFile);
        script.expectDone();
    }
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, "7 views of this project are missing:\n\n" + views.mid(1, 5).join("\n") + "\nand 2 more.");
    // Opened as it is: all eight views are in the list.
    EXPECT_EQ(window->getProject()->print()->image()->files()->size(), 8);
    EXPECT_EQ(window->getImageListViewModel()->rowCount(), 8);
}

TEST_F(UnreadableViewsWindowTest, WithoutTheDepthModelBothTogglesSayOverThePreviewWhereItIsLookedFor) {
    if (!DepthEstimatorService::instance()->unavailableReason())
        GTEST_SKIP() << "a depth model lies in one of the folders looked in";
    const QString notFound = DepthEstimatorService::modelNotFoundMessage();
    window->setModel(smallProject({writeImageFile(path("photo.png"))}));
    window->show();
    ASSERT_TRUE_WITHIN(allMade(), 30000);
    StatusMessagePlugin* overlay = messageArea(StatusMessagePlugin::Placement::Middle);
    ASSERT_NE(overlay, nullptr);

    auto* depth = window->findChild<DepthToggleAction*>();
    depth->trigger();
    ASSERT_TRUE_WITHIN(overlay->getMessage() == "Depth map generation failed: " + notFound, 20000);
    EXPECT_TRUE(overlay->isEnabled());
    keepShot(*window, "depth-model-missing-depth-toggle");

    // The refocus toggle with the project's blur of 0: nothing to blur yet, the model's absence
    // is said all the same.
    auto* refocus = window->findChild<BokehToggleAction*>();
    refocus->trigger();
    EXPECT_EQ(overlay->getMessage(), "Focus processing failed: " + notFound);
    EXPECT_TRUE(overlay->isEnabled());
    keepShot(*window, "depth-model-missing-refocus-toggle");
}

} // namespace
