// Views the window cannot read, as the user meets them: the list item's tool tip and the
// preview's message say why, in the interlacing job's words, and a cut-short view shows the part
// that was decoded under its reason.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/previews/ThumbImagePreviewWidget.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"
#include "tests/support/BadViewFiles.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"
#include "tests/tavrimond/gui/imagelist/ImageListTestSupport.h"
#include "common/ImageUtils.h"

#include <QHelpEvent>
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

    // The preview's message area: the overlay along the top of the single-image preview.
    StatusMessagePlugin* messageArea() const {
        for (ImageWidgetPlugin* plugin : preview()->getPlugins()) {
            auto* message = qobject_cast<StatusMessagePlugin*>(plugin);
            if (message && message->getPlacement() == StatusMessagePlugin::Placement::Top)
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
    const QStringList views{writeTruncatedJpeg(path("truncated.jpg")), writeEmptyFile(path("bad.png")),
                            writeTextFile(path("text.png")), linkToDevice(path("zero.png")),
                            writeImageFile(path("good.png"))};
    window->setModel(smallProject(views));
    window->show();
    ASSERT_TRUE_WITHIN(allMade(), 30000);

    const QString truncated =
        "Cannot read image \"truncated.jpg\": the file is truncated or corrupt (Premature end of JPEG file)";
    EXPECT_EQ(toolTipOf(0), truncated);
    EXPECT_EQ(toolTipOf(1), "Cannot read image \"bad.png\": the file is empty");
    EXPECT_TRUE(toolTipOf(2).startsWith("Cannot read image \"text.png\": ")) << toolTipOf(2).toStdString();
    EXPECT_EQ(toolTipOf(3), "Cannot read image \"zero.png\": it is a device, not a regular file");
    EXPECT_EQ(toolTipOf(4), "");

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

} // namespace
