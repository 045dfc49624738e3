// "Load images..." and "Add images...": replace or append, the reverse-order box, the names the
// dialog keeps, and a cancelled dialog that changes nothing. Also "Load interlaced image...".
#include "ActionTestSupport.h"
#include "tests/support/BadViewFiles.h"

#include "tavrimond/actions/AddImagesAction.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/actions/LoadInterlacedImageAction.h"

#include <QListView>
#include <QSignalSpy>
#include <QTest>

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

// Rows the dialog's list shows for its folder (its model lists the folder on its own thread).
int listedRows(QFileDialog* dialog) {
    auto* list = dialog->findChild<QListView*>("listView");
    return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

// Types the names into the file-name field key by key, as a person does, either at once or
// after the list has been filled, and presses the accept button.
ModalScript::Step typeAndAccept(const QStringList& names, int waitForRows) {
    return [=](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return modal->close(), void();
        if (waitForRows > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedRows(dialog) >= waitForRows; }, 20000));
        }
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Typed into the field that has the focus, as a person types: the dialog writes the names
        // picked in its list into the field only while the field has no focus.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        field->setFocus();
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClicks(field, quoted(names));
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Views that cannot be read, and names that are no views at all, in one folder.
class UnreadableViewsTest : public ImagesActionTest {
protected:
    void SetUp() override {
        ImagesActionTest::SetUp();
        folder = home.filePath("views");
        QDir().mkpath(folder);
        SessionSettings::instance()->setValue("lastOpenDir", folder);
        writeImageFile(path("good.png"));
        writeTruncatedJpeg(path("truncated.jpg"));
        writeEmptyFile(path("bad.png"));
        writeTextFile(path("text.png"));
        linkToDevice(path("zero.png"));
        makePipe(path("pipe.png"));
        makeFolder(path("folder.png"));
    }

    // The sequence a fresh project gets from "Load images..." with the dialog step, and the
    // warning box that followed it.
    QStringList load(const ModalScript::Step& step, BoxSeen* box) {
        std::shared_ptr<ProjectData> project = smallProject({});
        LoadImagesAction load;
        load.setModel(project->print());
        ModalScript script({step, answerBox(QMessageBox::Ok, box)});
        load.trigger();
        script.expectDone();
        return paths(*project->print()->image()->files());
    }
};

TEST_F(UnreadableViewsTest, TypedNamesGiveTheSameSequenceEveryTimeAndOneBoxNamesTheRefused) {
    const QStringList typed{"truncated.jpg", "bad.png", "zero.png", "text.png", "pipe.png", "folder.png", "good.png"};
    const QStringList expected{path("truncated.jpg"), path("bad.png"), path("text.png"), path("good.png")};
    const QString refused = "These files were not added:\n\n"
                            "zero.png: it is a device, not a regular file\n"
                            "pipe.png: it is a pipe, not a regular file\n"
                            "folder.png: it is a folder, not a regular file";
    // Typed at once, while the dialog still lists its folder, or once it has: the same answer.
    for (const int waitForRows : {0, 7}) {
        for (int run = 1; run <= 5; ++run) {
            SCOPED_TRACE(QString("run %1, waiting for %2 rows").arg(run).arg(waitForRows).toStdString());
            BoxSeen box;
            EXPECT_EQ(load(typeAndAccept(typed, waitForRows), &box), expected);
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.icon, QMessageBox::Warning);
            EXPECT_EQ(box.text, refused);
        }
    }
}

TEST_F(UnreadableViewsTest, PickingTheWholeListShowsTheLinkToADeviceAndNamesIt) {
    BoxSeen box;
    const QStringList sequence = load(
        [](QWidget* modal) {
            QFileDialog* dialog = asFileDialog(modal);
            if (!dialog)
                return modal->close(), void();
            // The folder, the link, the pipe and the four files are all listed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedRows(dialog) == 7; }, 20000)) << listedRows(dialog);
            auto* list = dialog->findChild<QListView*>("listView");
            list->setFocus();
            list->selectAll();
            static_cast<QDialog*>(dialog)->accept();
        },
        &box);
    // In the list's order; a folder picked along with files is left out, as the dialog's field
    // leaves it out.
    EXPECT_EQ(sequence, QStringList({path("bad.png"), path("good.png"), path("text.png"), path("truncated.jpg")}));
    EXPECT_EQ(box.text, "These files were not added:\n\n"
                        "pipe.png: it is a pipe, not a regular file\n"
                        "zero.png: it is a device, not a regular file")
        << box.text.toStdString();
}

TEST_F(UnreadableViewsTest, OneRefusedNameAloneAddsNothingAndSaysSo) {
    std::shared_ptr<ProjectData> project = smallProject({path("good.png")});
    AddImagesAction add;
    add.setModel(project->print());
    BoxSeen box;
    ModalScript script({acceptFile(quoted({"zero.png"})), answerBox(QMessageBox::Ok, &box)});
    add.trigger();
    script.expectDone();
    EXPECT_EQ(box.text, "This file was not added:\n\nzero.png: it is a device, not a regular file");
    EXPECT_EQ(paths(*project->print()->image()->files()), QStringList({path("good.png")}));
    EXPECT_TRUE(project->saved());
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
