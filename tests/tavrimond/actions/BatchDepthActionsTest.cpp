/*
 * Covers the batch depth and bokeh actions. It checks the helpers they use for export names,
 * progress and refocus parameters, then triggers each action against a small project.
 * `ModalScript` answers the file dialogs and message boxes they open, while the progress dialog is
 * left to run. Source images are written to disk and appended to a shared `FilesData` list, which
 * the actions receive. `ChangeThreadWatch` records any change to that list made off the GUI
 * thread, and teardown requires that count to be zero once background work has drained.
 */
#include "tavrimond/actions/BokehExportAction.h"
#include "tavrimond/actions/BokehPrecomputeAction.h"
#include "tavrimond/actions/DepthExportAction.h"
#include "tavrimond/actions/DepthPrecomputeAction.h"
#include "tavrimond/actions/ExportFileNames.h"

#include "ActionTestSupport.h"
#include "DepthActionTestSupport.h"
#include "common/gui/SimpleDialog.h"
#include "data/BokehData.h"

#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>
#include "tests/support/EventLoopWaits.h"

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

TEST(ExportFileNamesTest, NamesFollowTheSourceWithoutItsLastSuffixAndNeverCollide) {
    struct Case {
        QStringList sources;
        QString pattern;
        QStringList expected;
    };
    // Each name drops only the last suffix of the source and takes the pattern's prefix and
    // extension. A taken name gets "-2", "-3" and so on. `a.jpg`, `a.png` and `a.tif` all reduce
    // to "a", giving `depth-a.png`, `depth-a-2.png` and `depth-a-3.png`. Then `a-2.jpg` finds
    // `depth-a-2.png` already used and becomes `depth-a-2-2.png`.
    const Case cases[] = {
        {{"holiday.beach.jpg", "scan"}, ExportFileNames::DEPTH_PATTERN, {"depth-holiday.beach.png", "depth-scan.png"}},
        {{"holiday.beach.jpg", "scan"}, ExportFileNames::REFOCUS_PATTERN, {"focus-holiday.beach.jpg", "focus-scan.jpg"}},
        {{"a.jpg", "a.png", "a.tif", "a-2.jpg"}, ExportFileNames::DEPTH_PATTERN,
         {"depth-a.png", "depth-a-2.png", "depth-a-3.png", "depth-a-2-2.png"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileNames::assign(c.sources, c.pattern), c.expected) << c.sources.join(",").toStdString();
}

TEST(BatchProgressTest, TheBarCountsFinishedImages) {
    struct Case {
        int done;
        int total;
        int value;
        QString text;
    };
    // The value is done times 100 over total, rounded down: 1 of 3 gives 33, 2 of 3 gives 66 and 1
    // of 7 gives 14. A total of zero yields 0 rather than a division fault, and the state stays
    // `RUNNING` even at 3 of 3.
    const Case cases[] = {{0, 3, 0, "Processed image 0 of 3..."}, {1, 3, 33, "Processed image 1 of 3..."},
                          {2, 3, 66, "Processed image 2 of 3..."}, {3, 3, 100, "Processed image 3 of 3..."},
                          {1, 7, 14, "Processed image 1 of 7..."}, {0, 0, 0, "Processed image 0 of 0..."}};
    for (const Case& c : cases) {
        const Status status = AbstractBatchImageAction::progressStatus(c.done, c.total);
        EXPECT_EQ(status.getValue(), c.value) << c.done << "/" << c.total;
        EXPECT_EQ(status.getMessage(), c.text);
        EXPECT_EQ(status.getState(), Status::RUNNING);
    }
}

TEST(BatchRefocusParametersTest, TextsThatAreNoNumbersFallBack) {
    struct Case {
        QString blur, x, y;
        float expectedBlur;
        QPointF expectedPoint;
    };
    // A blur that is no number becomes 0. If either focus coordinate fails to parse, including an
    // empty one, both fall back to the centre 0.5, 0.5 rather than keeping the coordinate that did
    // parse.
    const Case cases[] = {{"abc", "0.3", "0.7", 0.0f, {0.3, 0.7}},
                          {"2.5", "0.3", "x", 2.5f, {0.5, 0.5}},
                          {"1", "", "0.2", 1.0f, {0.5, 0.5}}};
    for (const Case& c : cases) {
        BokehData bokeh;
        bokeh.setBlurAmount(c.blur);
        bokeh.setFocusPoint(Position2DData(c.x, c.y));
        const auto parameters = AbstractBatchImageAction::refocusParameters(bokeh);
        EXPECT_FLOAT_EQ(parameters.blur, c.expectedBlur) << c.blur.toStdString();
        EXPECT_NEAR(parameters.focusPoint.x(), c.expectedPoint.x(), 1e-6);
        EXPECT_NEAR(parameters.focusPoint.y(), c.expectedPoint.y(), 1e-6);
    }
}

// The running job's dialog is a `SimpleDialog`; scripts ignore it so that their steps only meet
// file dialogs and message boxes.
bool isProgressDialog(QWidget* modal) {
    return qobject_cast<SimpleDialog*>(modal) != nullptr;
}

class BatchDepthActionsTest : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        model = std::make_unique<ModelFolder>(true);
        files = std::make_shared<FilesData>();
        watch = std::make_unique<ChangeThreadWatch>(*files);
        project = smallProject({});
        // A blur of 3 and a centred focus point let the bokeh actions pass their parameter checks
        // unless a test changes them.
        project->bokeh()->setBlurAmount("3");
        project->bokeh()->setFocusPoint(Position2DData("0.5", "0.5"));
        exportFolder = home.filePath("export");
        QDir().mkpath(exportFolder);
    }
    void TearDown() override {
        // Background jobs must finish before the watch is read, or a late change off the GUI
        // thread would go uncounted.
        drainBackgroundWork();
        EXPECT_EQ(watch->offGuiThreadCount(), 0) << "a file record was changed off the GUI thread";
        model.reset();
    }

    std::shared_ptr<FileData> source(const QString& name, QSize size = {96, 64}) {
        // The file on disk always ends in ".png", but the record's name is overwritten afterwards.
        // So export names follow the given name: "holiday.beach.jpg" leads to
        // `depth-holiday.beach.png`.
        auto file = writeSource(folder, name + ".png", size);
        // The record may carry a name other than the file's, as "scan" without a suffix.
        file->setFileName(name);
        files->append(file);
        return file;
    }

    // Triggers the action and answers its windows; returns once every scripted window was seen.
    void trigger(QAction& action, std::vector<ModalScript::Step> steps) {
        ModalScript script(std::move(steps));
        script.ignore(isProgressDialog);
        action.trigger();
        // Boxes may open after `trigger()` returns, once background work ends, so the script is
        // polled until every step has been used.
        ASSERT_TRUE_WITHIN(script.remaining() == 0, 30000);
        script.expectDone();
    }

    std::unique_ptr<ModelFolder> model;
    std::shared_ptr<FilesData> files;
    std::unique_ptr<ChangeThreadWatch> watch;
    std::shared_ptr<ProjectData> project;
    QString exportFolder;
};

TEST_F(BatchDepthActionsTest, GuardsSayWhyNothingRuns) {
    enum Kind { DepthPrecompute, DepthExport, BokehPrecompute, BokehExport };
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(BatchDepthActionsTest&)> arrange;
        bool withFiles;
        bool withProject;
        // With an empty title no step is scripted, `seen` keeps its empty defaults, and the checks
        // below then hold only if no box was answered.
        QString title; // empty: no box at all
        QString text;
    };
    const auto none = [](BatchDepthActionsTest&) {};
    const auto oneImage = [](BatchDepthActionsTest& t) { t.source("a"); };
    const auto allDone = [](BatchDepthActionsTest& t) {
        auto f = t.source("a");
        f->setDepthThumbnailGenerated(true);
        f->setBokehImageGenerated(true);
    };
    const Case cases[] = {
        {"depth precompute, no list", DepthPrecompute, none, false, true, "", ""},
        {"depth precompute, empty", DepthPrecompute, none, true, true, "Precompute depth maps", "No images loaded in the project."},
        {"depth precompute, all done", DepthPrecompute, allDone, true, true, "Precompute depth maps", "All depth maps have already been generated."},
        {"depth export, no list", DepthExport, none, false, true, "Export depth maps", "No images loaded in the project."},
        {"depth export, empty", DepthExport, none, true, true, "Export depth maps", "No images loaded in the project."},
        {"bokeh precompute, no list", BokehPrecompute, none, false, false, "", ""},
        {"bokeh precompute, no project", BokehPrecompute, oneImage, true, false, "Precompute bokeh", "No bokeh parameters available."},
        {"bokeh precompute, empty", BokehPrecompute, none, true, true, "Precompute bokeh", "No images loaded in the project."},
        {"bokeh precompute, all done", BokehPrecompute, allDone, true, true, "Precompute bokeh", "All refocused images have already been generated with current parameters."},
        {"bokeh export, nothing", BokehExport, none, false, false, "Export bokeh images", "No images loaded in the project."},
        {"bokeh export, no project", BokehExport, oneImage, true, false, "Export bokeh images", "No bokeh parameters available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list per case keeps images added by earlier cases out of this one.
        files = std::make_shared<FilesData>();
        c.arrange(*this);
        // A null list makes both precompute actions stop silently, while both exports report "No
        // images loaded". Bokeh export checks for images before it checks for the project: with
        // neither, it names the images.
        std::shared_ptr<FilesData> list = c.withFiles ? files : nullptr;
        std::unique_ptr<AbstractBatchImageAction> action;
        switch (c.kind) {
        case DepthPrecompute: action = std::make_unique<DepthPrecomputeAction>(list); break;
        case DepthExport: action = std::make_unique<DepthExportAction>(list); break;
        case BokehPrecompute: {
            auto a = std::make_unique<BokehPrecomputeAction>(list);
            a->setProject(c.withProject ? project : nullptr);
            action = std::move(a);
            break;
        }
        case BokehExport: {
            auto a = std::make_unique<BokehExportAction>(list);
            a->setProject(c.withProject ? project : nullptr);
            action = std::move(a);
            break;
        }
        }
        BoxSeen seen;
        std::vector<ModalScript::Step> steps;
        if (!c.title.isEmpty())
            steps.push_back(answerBox(QMessageBox::Ok, &seen));
        trigger(*action, steps);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, c.text);
    }
}

TEST_F(BatchDepthActionsTest, ABlurTheToggleRefusesIsRefusedHere) {
    source("a");
    // Even a tiny positive blur, 0.00001, is refused, as are zero, negatives, NaN and infinity.
    // Both bokeh actions give the same message.
    for (const QString blur : {"0", "-2", "0.00001", "nan", "inf"}) {
        project->bokeh()->setBlurAmount(blur);
        // Fresh actions per blur value, so each run reads the project's current blur.
        BokehExportAction exporter(files);
        exporter.setProject(project);
        BokehPrecomputeAction precompute(files);
        precompute.setProject(project);
        for (QAction* action : std::initializer_list<QAction*>{&exporter, &precompute}) {
            BoxSeen seen;
            trigger(*action, {answerBox(QMessageBox::Ok, &seen)});
            EXPECT_EQ(seen.text, "The blur amount must be a positive number.") << blur.toStdString();
        }
    }
}

TEST_F(BatchDepthActionsTest, TheFolderQuestionCountsFilesAndThoseToBeReplaced) {
    source("a");
    // Four files are written, one of them hidden, plus two subfolders. The box counts 3 files, so
    // the hidden file and the folders are left out. One of them, `depth-a.png`, matches the export
    // name of source "a" and is counted as replaced.
    for (const QString name : {"depth-a.png", "notes.txt", "other.jpg", ".hidden"}) {
        QFile f(QDir(exportFolder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QDir(exportFolder).mkpath("sub1");
    QDir(exportFolder).mkpath("sub2");

    DepthExportAction action(files);
    BoxSeen seen;
    trigger(action, {acceptFile(exportFolder), answerBox(QMessageBox::No, &seen)});
    EXPECT_EQ(seen.title, "Folder not empty");
    EXPECT_EQ(seen.text, "The selected folder contains 3 file(s), 1 of which will be replaced.\n\nDo you want to continue?");
    // The chosen folder is remembered even though No cancels the export.
    EXPECT_EQ(SessionSettings::instance()->value("lastExportDir").toString(), exportFolder);
    drainBackgroundWork();
    QFile kept(QDir(exportFolder).filePath("depth-a.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old") << "No leaves the folder as it was";
    // After No, the old file keeps its content and the image is not marked as having a depth map.
    EXPECT_FALSE(files->begin()->get()->isDepthThumbnailGenerated());
}

TEST_F(BatchDepthActionsTest, CancellingTheFolderDialogKeepsTheRememberedFolder) {
    source("a");
    // The remembered folder does not exist, so the dialog opens in the user's home folder.
    SessionSettings::instance()->setValue("lastExportDir", home.filePath("gone"));
    DepthExportAction action(files);
    QString startedIn;
    trigger(action, {[&](QWidget* modal) {
                QFileDialog* dialog = asFileDialog(modal);
                startedIn = dialog->directory().absolutePath();
                dialog->reject();
            }});
    EXPECT_EQ(startedIn, QDir(QDir::homePath()).absolutePath()) << "a folder that is gone starts at home";
    // Rejecting the dialog leaves the remembered setting unchanged, even though it points nowhere.
    EXPECT_EQ(SessionSettings::instance()->value("lastExportDir").toString(), home.filePath("gone"));
}

TEST_F(BatchDepthActionsTest, DepthExportWritesGreyPngsAtTheSourceSize) {
    auto a = source("holiday.beach.jpg", {96, 64});
    auto b = source("scan", {50, 70});
    b->setEnabled(false); // disabled images are exported too
    DepthExportAction action(files);
    trigger(action, {acceptFile(exportFolder)});
    const QString first = QDir(exportFolder).filePath("depth-holiday.beach.png");
    const QString second = QDir(exportFolder).filePath("depth-scan.png");
    // Both images must be marked before their files are checked; the files get a further wait of
    // their own.
    ASSERT_TRUE_WITHIN(a->isDepthThumbnailGenerated() && b->isDepthThumbnailGenerated(), 60000);
    ASSERT_TRUE_WITHIN(QFileInfo::exists(first) && QFileInfo::exists(second), 30000);
    for (const auto& [path, size] : {std::pair{first, QSize(96, 64)}, std::pair{second, QSize(50, 70)}}) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "png");
        const QImage written = reader.read();
        EXPECT_EQ(written.size(), size) << path.toStdString();
        EXPECT_TRUE(written.isGrayscale());
    }
}

TEST_F(BatchDepthActionsTest, RefocusExportWritesJpegsAtTheSourceSizeAndStoresBothResults) {
    auto a = source("a.jpg", {96, 64});
    auto b = source("b.jpg", {40, 60});
    BokehExportAction action(files);
    action.setProject(project);
    trigger(action, {acceptFile(exportFolder)});
    ASSERT_TRUE_WITHIN(a->isBokehImageGenerated() && b->isBokehImageGenerated(), 60000);
    for (const auto& [name, size] : {std::pair{QString("focus-a.jpg"), QSize(96, 64)}, std::pair{QString("focus-b.jpg"), QSize(40, 60)}}) {
        const QString path = QDir(exportFolder).filePath(name);
        ASSERT_TRUE_WITHIN(QFileInfo::exists(path), 30000);
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.read().size(), size) << name.toStdString();
    }
    // A refocus export also stores the depth result and the refocused image on the record, not
    // only the exported file.
    EXPECT_TRUE(a->isDepthThumbnailGenerated());
    EXPECT_FALSE(a->refocusedImage().isEmpty());
}

TEST_F(BatchDepthActionsTest, PrecomputeSkipsFinishedImagesAndAFailedImageIsReported) {
    auto done = source("done");
    // A record already marked as generated is skipped, so its thumbnail text stays "earlier". Only
    // `fresh` and `broken` are queued, in list order.
    done->setDepthThumbnail("earlier");
    done->setDepthThumbnailGenerated(true);
    auto fresh = source("fresh");
    auto broken = source("broken");
    QFile bad(broken->filePath());
    // Overwriting the PNG with text makes loading fail. The summary box counts 1 failure of 2
    // queued images and quotes the first error with the file's path.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not an image");
    bad.close();

    DepthPrecomputeAction action(files);
    EXPECT_EQ(action.getFilesToProcess(), (QList<std::shared_ptr<FileData>>{fresh, broken}));
    BoxSeen seen;
    trigger(action, {answerBox(QMessageBox::Ok, &seen)});
    EXPECT_EQ(seen.title, "Precompute depth maps");
    EXPECT_EQ(seen.text, "1 of 2 image(s) failed.\n\nFirst error: Failed to load image: " + broken->filePath());
    EXPECT_TRUE(fresh->isDepthThumbnailGenerated());
    EXPECT_FALSE(broken->isDepthThumbnailGenerated());
    EXPECT_EQ(done->depthThumbnail(), "earlier");
}

TEST_F(BatchDepthActionsTest, CancelClosesTheDialogAndANewRunStillWorks) {
    auto a = source("a");
    auto b = source("b");
    DepthPrecomputeAction action(files);
    action.trigger();
    QPointer<QWidget> dialog;
    // The `QPointer` turns null once the closed dialog is deleted, which is what the next wait
    // relies on.
    ASSERT_TRUE_WITHIN((dialog = QApplication::activeModalWidget()) && isProgressDialog(dialog), 30000);
    EXPECT_EQ(dialog->windowTitle(), "Precompute depth maps");
    dialog->close();
    ASSERT_TRUE_WITHIN(dialog.isNull(), 10000);
    drainBackgroundWork();

    // Whatever the cancelled run left undone, a new run finishes it, with no box about failures.
    ModalScript script({});
    script.ignore(isProgressDialog);
    // Cancelling may have finished both images already; only a non-empty queue needs a second run.
    if (!action.getFilesToProcess().isEmpty())
        action.trigger();
    ASSERT_TRUE_WITHIN(a->isDepthThumbnailGenerated() && b->isDepthThumbnailGenerated(), 60000);
    drainBackgroundWork();
    script.expectDone();
}

} // namespace
