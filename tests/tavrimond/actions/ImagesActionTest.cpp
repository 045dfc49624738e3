// "Load images..." and "Add images...": replace or append, the reverse-order box, the names the
// dialog keeps, and a cancelled dialog that changes nothing. Also "Load interlaced image...".
#include "ActionTestSupport.h"

#include "tavrimond/actions/AddImagesAction.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/actions/LoadInterlacedImageAction.h"

#include <QSignalSpy>

namespace tavrimond {
namespace {

using namespace tavrimond::testing;

QStringList paths(const FilesData& files) {
    QStringList result;
    for (const auto& file : files)
        result << file->filePath();
    return result;
}

QString quoted(const QStringList& names) {
    QStringList parts;
    for (const QString& name : names)
        parts << '"' + name + '"';
    return parts.join(' ');
}

// Ticks the reverse box once per entry of clicks (two clicks: checked, then unchecked).
std::function<void(QFileDialog*)> clickReverse(int clicks) {
    return [clicks](QFileDialog* dialog) {
        QCheckBox* box = nullptr;
        for (QCheckBox* candidate : dialog->findChildren<QCheckBox*>())
            if (candidate->text() == "Load in reverse order")
                box = candidate;
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        for (int i = 0; i < clicks; ++i)
            box->click();
    };
}

class ImagesActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        for (const char* name : {"a.jpg", "b.png", "c.jpeg", "d.tif", "e.tiff", "F.JPG", "g.Png"})
            writeImage(name);
        QFile bmp(path("h.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    }
};

TEST_F(ImagesActionTest, LoadReplacesTheSequenceAndAddAppendsInTheDialogsOrder) {
    std::shared_ptr<ProjectData> project = smallProject({path("old1.png"), path("old2.png"), path("old3.png"),
                                                         path("old4.png"), path("old5.png")});
    const auto files = project->print()->image()->files();
    LoadImagesAction load;
    AddImagesAction add;
    EXPECT_EQ(load.text(), "Load images...");
    EXPECT_EQ(load.statusTip(), "Load images to be interlaced");
    EXPECT_EQ(add.text(), "Add images...");
    EXPECT_EQ(add.statusTip(), "Add images to the existing sequence");
    load.setModel(project->print());
    add.setModel(project->print());

    QSignalSpy removed(files.get(), &FilesData::beginRemove);
    QSignalSpy inserted(files.get(), &FilesData::beginInsert);
    QString title;
    {
        ModalScript script({acceptFile(quoted({"a.jpg", "b.png", "c.jpeg"}), {}, &title)});
        load.trigger();
        script.expectDone();
    }
    EXPECT_EQ(title, "Select images");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toLongLong(), 0);
    EXPECT_EQ(removed[0][1].toLongLong(), 4);
    ASSERT_EQ(inserted.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(inserted[i][0].toLongLong(), i);
    EXPECT_EQ(paths(*files), QStringList({path("a.jpg"), path("b.png"), path("c.jpeg")}));
    EXPECT_EQ(files->item(1)->fileName(), "b.png");
    EXPECT_TRUE(files->item(1)->isEnabled());
    EXPECT_FALSE(project->saved());

    // The same file again is a second, independent entry.
    {
        ModalScript script({acceptFile(quoted({"a.jpg"}))});
        add.trigger();
        script.expectDone();
    }
    EXPECT_EQ(paths(*files), QStringList({path("a.jpg"), path("b.png"), path("c.jpeg"), path("a.jpg")}));
    EXPECT_NE(files->item(0)->id(), files->item(3)->id());
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(ImagesActionTest, AddingToAnEmptySequenceEqualsLoading) {
    const QStringList picked{"b.png", "a.jpg"};
    std::shared_ptr<ProjectData> loadedProject = smallProject({});
    std::shared_ptr<ProjectData> addedProject = smallProject({});
    LoadImagesAction load;
    AddImagesAction add;
    load.setModel(loadedProject->print());
    add.setModel(addedProject->print());
    ModalScript script({acceptFile(quoted(picked)), acceptFile(quoted(picked))});
    load.trigger();
    add.trigger();
    script.expectDone();
    EXPECT_EQ(paths(*loadedProject->print()->image()->files()), paths(*addedProject->print()->image()->files()));
    EXPECT_EQ(paths(*addedProject->print()->image()->files()), QStringList({path("b.png"), path("a.jpg")}));
}

TEST_F(ImagesActionTest, TheReverseBoxReversesTheDialogsOrderUntilUnticked) {
    struct Case {
        int clicks;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {"a.jpg", "b.png", "c.jpeg"}},
        {1, {"c.jpeg", "b.png", "a.jpg"}},
        {2, {"a.jpg", "b.png", "c.jpeg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        std::shared_ptr<ProjectData> project = smallProject({});
        LoadImagesAction load;
        load.setModel(project->print());
        ModalScript script({acceptFile(quoted({"a.jpg", "b.png", "c.jpeg"}), clickReverse(c.clicks))});
        load.trigger();
        script.expectDone();
        QStringList expected;
        for (const QString& name : c.expected)
            expected << path(name);
        EXPECT_EQ(paths(*project->print()->image()->files()), expected);
    }
}

TEST_F(ImagesActionTest, NamesInAnyCaseAndTiffAreKeptOtherKindsDropped) {
    std::shared_ptr<ProjectData> project = smallProject({});
    AddImagesAction add;
    add.setModel(project->print());
    ModalScript script({acceptFile(quoted({"d.tif", "e.tiff", "F.JPG", "g.Png", "h.bmp"}))});
    add.trigger();
    script.expectDone();
    EXPECT_EQ(paths(*project->print()->image()->files()),
              QStringList({path("d.tif"), path("e.tiff"), path("F.JPG"), path("g.Png")}));
}

TEST_F(ImagesActionTest, ACancelledOrUselessPickKeepsTheSequenceAndItsSavedState) {
    const std::vector<ModalScript::Step> answers[] = {
        {rejectDialog()},
        {acceptFile(quoted({"h.bmp"}))},
    };
    for (const auto& steps : answers) {
        std::shared_ptr<ProjectData> project = smallProject({path("a.jpg"), path("b.png")});
        ASSERT_TRUE(project->saved());
        LoadImagesAction load;
        load.setModel(project->print());
        ModalScript script(steps);
        load.trigger();
        script.expectDone();
        EXPECT_EQ(paths(*project->print()->image()->files()), QStringList({path("a.jpg"), path("b.png")}));
        EXPECT_TRUE(project->saved());
    }
    // Without a record there is no dialog at all.
    LoadImagesAction load;
    AddImagesAction add;
    ModalScript script({});
    load.execute();
    add.execute();
    script.expectDone();
}

TEST_F(ImagesActionTest, LoadInterlacedImageStoresThePathOnlyWhenItChanges) {
    writeImage("print.png");
    writeImage("print.jpg");
    std::shared_ptr<ProjectData> project = smallProject({});
    const auto simulation = project->simulation();
    LoadInterlacedImageAction action;
    EXPECT_EQ(action.text(), "Load interlaced image...");
    EXPECT_EQ(action.statusTip(), "Load interlaced image");
    action.setModel(simulation);
    QSignalSpy changed(simulation.get(), &SimulationData::inputImageFileNameChanged);

    QString title;
    {
        ModalScript script({acceptFile("print.png", {}, &title)});
        action.trigger();
        script.expectDone();
    }
    EXPECT_EQ(title, "Load interlaced image");
    EXPECT_EQ(simulation->inputImageFileName(), path("print.png"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(project->saved());

    // The same file again changes nothing; a cancel keeps it; another extension is taken as is.
    project->setSaved(true);
    {
        ModalScript script({acceptFile("print.png"), rejectDialog()});
        action.trigger();
        action.trigger();
        script.expectDone();
    }
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(project->saved());
    EXPECT_EQ(simulation->inputImageFileName(), path("print.png"));
    {
        ModalScript script({acceptFile("print.jpg")});
        action.trigger();
        script.expectDone();
    }
    EXPECT_EQ(simulation->inputImageFileName(), path("print.jpg"));
}

} // namespace
} // namespace tavrimond
