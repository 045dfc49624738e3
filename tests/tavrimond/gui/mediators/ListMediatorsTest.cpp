// The thumbnail-list mediator shows the current item's source image, depth map or refocused image
// by preview mode and follows the item's changes; the anaglyph mediators feed both choices into
// the anaglyph preview and the depth ruler.
#include "tavrimond/gui/mediators/AnaglyphListDepthToolMediator.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"

#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/previews/ImageContainer.h"
#include "tavrimond/gui/tools/DepthToolPlugin.h"
#include "tests/tavrimond/gui/imagelist/ImageListTestSupport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

namespace {

class RecordingContainer : public ImageContainer {
public:
    void setImageBlob(const QByteArray& blob) override { shown = blob; }
    void reset() override { shown = "<reset>"; }
    QByteArray shown;
};

// The debug lines that code writes, those starting with one of the prefixes.
QStringList debugLinesOf(const std::function<void()>& code, const QStringList& prefixes) {
    static QStringList* lines = nullptr;
    QStringList collected;
    lines = &collected;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtDebugMsg && lines)
                lines->append(text);
        });
    code();
    qInstallMessageHandler(previous);
    lines = nullptr;
    return collected.filter(QRegularExpression("^(" + prefixes.join('|') + ")"));
}

class ListMediatorsTest : public ::testing::Test {
protected:
    ListMediatorsTest() {
        listModel.setImagesGeneratorFactory(std::make_unique<tavrimond::testing::NoJobsFactory>());
        files = tavrimond::testing::makeFiles("ABC");
        listModel.setModel(files, {});
    }

    // Gives a file its source image (and, on request, a depth map and a refocused image).
    void generate(int row, bool depth = false, bool refocused = false) {
        auto file = files->item(row);
        file->setImage("image-" + QByteArray::number(row));
        file->setThumbnailGenerated(true);
        if (depth) {
            file->setDepthImage("depth-" + QByteArray::number(row));
            file->setDepthThumbnailGenerated(true);
        }
        if (refocused)
            file->setBokehImage("refocused-" + QByteArray::number(row));
    }

    ImageListViewModel listModel{1};
    std::shared_ptr<FilesData> files;
    ThumbListView listView;
    RecordingContainer container;
    ThumbListViewMediator mediator{&listModel, &listView, &container};
};

TEST_F(ListMediatorsTest, SelectionShowsTheBlobOfTheMode) {
    generate(0, true, true);
    generate(1);
    struct Case {
        PreviewImageMode mode;
        int row;
        QByteArray shown;
        QString logged;
    };
    const Case cases[] = {
        {NORMAL_IMAGE, 0, "image-0", "Displaying normal image"},
        {DEPTH_IMAGE, 0, "depth-0", "Displaying depth image"},
        {REFOCUSED_IMAGE, 0, "refocused-0", "Displaying refocused image, size: 11"},
        // No refocused blob: the source image.
        {REFOCUSED_IMAGE, 1, "image-1", "Refocused image empty, falling back to normal image"},
        {DEPTH_IMAGE, 1, "<reset>", "Image not generated, clearing preview"}, // no depth map
        {NORMAL_IMAGE, 2, "<reset>", "Image not generated, clearing preview"}, // images not made yet
    };
    for (const Case& c : cases) {
        mediator.setPreviewMode(c.mode);
        const QStringList logged = debugLinesOf([&] { mediator.itemSelectionChanged(listModel.index(c.row, 0)); },
                                                {"Displaying", "Refocused", "Image not generated"});
        EXPECT_EQ(container.shown, c.shown) << int(c.mode) << " row " << c.row;
        EXPECT_EQ(logged, QStringList{c.logged}) << int(c.mode) << " row " << c.row;
    }
}

TEST_F(ListMediatorsTest, ChangesOfTheCurrentItemRefreshByWatchedRole) {
    QSignalSpy depthReady(&mediator, &ThumbListViewMediator::currentFileDepthReady);
    mediator.itemSelectionChanged(listModel.index(2, 0));
    EXPECT_EQ(container.shown, "<reset>");
    // The image arrives later and shows without another selection.
    generate(2);
    EXPECT_EQ(container.shown, "image-2");

    // A depth map of the current item in the normal mode: announced, the preview unchanged.
    generate(2, true);
    EXPECT_EQ(depthReady.count(), 1);
    EXPECT_EQ(container.shown, "image-2");

    // In the refocused mode an image change alone does not refresh; a refocused one does.
    mediator.setPreviewMode(REFOCUSED_IMAGE);
    container.shown = "kept";
    files->item(2)->setImage("image-2b");
    EXPECT_EQ(container.shown, "kept");
    const QString id = QString::number(files->item(2)->id());
    const QStringList logged = debugLinesOf([&] { files->item(2)->setBokehImage("refocused-2"); },
                                            {"ThumbListViewMediator::dataChanged", "Watched role", "Role matches"});
    EXPECT_EQ(container.shown, "refocused-2");
    EXPECT_EQ(logged, QStringList({"ThumbListViewMediator::dataChanged - index valid: true roles: QList(265) preview mode: 2",
                                   "Watched role: 265 roles contains it: true",
                                   "Role matches! Updating preview. Current item ID: " + id + " Changed item ID: " + id}));

    // A change of another item never touches the preview.
    generate(0, true, true);
    EXPECT_EQ(container.shown, "refocused-2");
    EXPECT_EQ(depthReady.count(), 1);
}

TEST_F(ListMediatorsTest, InvalidSelectionResetsAndEverySelectionIsAnnounced) {
    generate(0);
    QSignalSpy changed(&mediator, &ThumbListViewMediator::currentFileChanged);
    mediator.itemSelectionChanged(listModel.index(0, 0));
    mediator.itemSelectionChanged(listModel.index(0, 0));
    ASSERT_EQ(changed.count(), 2);
    mediator.itemSelectionChanged(QModelIndex());
    ASSERT_EQ(changed.count(), 3);
    EXPECT_FALSE(changed[2][0].value<std::shared_ptr<FileData>>());
    EXPECT_EQ(container.shown, "<reset>");
    EXPECT_FALSE(mediator.getCurrentFile());
}

TEST_F(ListMediatorsTest, ReadFailureOfTheCurrentItemIsAnnouncedInEveryMode) {
    // The images of a file are remade in one change that carries its reason, the source image
    // and the refocused one, but no depth map: the depth mode watches none of those roles.
    const auto remake = [this](int row, const QString& failure) {
        auto file = files->item(row);
        file->beginDataChange();
        file->setReadFailure(failure);
        file->setImage("error-" + QByteArray::number(row));
        file->setBokehImage("error-" + QByteArray::number(row));
        file->endDataChange();
    };
    for (const PreviewImageMode mode : {NORMAL_IMAGE, DEPTH_IMAGE, REFOCUSED_IMAGE}) {
        SCOPED_TRACE(int(mode));
        generate(0, true);
        files->item(0)->setReadFailure(QString());
        mediator.setPreviewMode(mode);
        mediator.itemSelectionChanged(listModel.index(0, 0));
        QSignalSpy failure(&mediator, &ThumbListViewMediator::currentReadFailureChanged);

        remake(0, "No such file or directory");
        ASSERT_EQ(failure.count(), 1);
        EXPECT_EQ(failure[0][0].toString(), "Cannot read image \"A\": No such file or directory");
        // Another item's reason is not the preview's.
        remake(1, "Permission denied");
        EXPECT_EQ(failure.count(), 1);
        // The file reads again: the text goes.
        remake(0, QString());
        ASSERT_EQ(failure.count(), 2);
        EXPECT_TRUE(failure[1][0].toString().isEmpty());
    }
}

TEST_F(ListMediatorsTest, AnaglyphChoicesReachTheDepthRulerAsRows) {
    AnaglyphListView anaglyph;
    anaglyph.setModel(&listModel);
    DepthToolPlugin tool;
    AnaglyphListDepthToolMediator depthMediator(&listModel, &anaglyph, &tool);
    emit anaglyph.leftIndexChanged(listModel.index(2, 0));
    emit anaglyph.rightIndexChanged(listModel.index(1, 0));
    EXPECT_EQ(tool.getLeftIndex(), 2);
    EXPECT_EQ(tool.getRightIndex(), 1);
    // An invalid choice changes nothing.
    emit anaglyph.leftIndexChanged(QModelIndex());
    EXPECT_EQ(tool.getLeftIndex(), 2);
}

} // namespace
