// The image-sequence list: edit notifications, item-change announcements of files, owning
// lists and the handling of indices out of range.
#include "QtPrinters.h"
#include "SignalRecorder.h"

#include "data/FilesData.h"
#include "data/ProjectData.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

std::shared_ptr<FileData> makeFile(const QString& path, bool enabled = true) {
    // The file name is the last path component, for example /a/b.png gives b.png. The file is
    // enabled unless told otherwise and belongs to no list yet.
    auto file = std::make_shared<FileData>();
    file->setFilePath(path);
    file->setFileName(QFileInfo(path).fileName());
    file->setEnabled(enabled);
    return file;
}

// Announces the roles that stayed pending while the files were in no list (their name and
// path), so that a recorder connected afterwards sees only what a test changes.
void settle(const FilesData& files) {
    for (const auto& file : files)
        file->emitItemChanged();
}

QStringList paths(const FilesData& files) {
    // File paths in list order, so a whole list can be compared in one expectation.
    QStringList result;
    for (const auto& file : files)
        result << file->filePath();
    return result;
}

// Records the list's notifications with their arguments.
class ListRecorder : public QObject {
public:
    explicit ListRecorder(FilesData& files) {
        // Each signal is logged as a string: the begin signals with their two indices, and
        // dataChanged with its row and its roles as numbers.
        connect(&files, &FilesData::beginInsert, this,
                [this](qsizetype a, qsizetype b) { log("beginInsert", a, b); });
        connect(&files, &FilesData::endInsert, this, [this] { events << "endInsert"; });
        connect(&files, &FilesData::beginRemove, this,
                [this](qsizetype a, qsizetype b) { log("beginRemove", a, b); });
        connect(&files, &FilesData::endRemove, this, [this] { events << "endRemove"; });
        connect(&files, &FilesData::beginMove, this,
                [this](qsizetype a, qsizetype b) { log("beginMove", a, b); });
        connect(&files, &FilesData::endMove, this, [this] { events << "endMove"; });
        connect(&files, &FilesData::layoutChanged, this, [this] { events << "layoutChanged"; });
        connect(&files, &FilesData::saveRequest, this, [this] { events << "saveRequest"; });
        connect(&files, &FilesData::dataChanged, this,
                [this](qsizetype index, const QList<FileData::Role>& roles) {
                    QStringList parts;
                    for (FileData::Role role : roles)
                        parts << QString::number(role);
                    // Roles appear in the order the list delivers them, for example
                    // dataChanged(1,[262,263]).
                    events << QString("dataChanged(%1,[%2])").arg(index).arg(parts.join(","));
                });
    }
    void log(const char* name, qsizetype a, qsizetype b) {
        events << QString("%1(%2,%3)").arg(name).arg(a).arg(b);
    }
    QStringList events;
};

} // namespace

TEST(FilesDataTest, EditsEmitListModelSignals) {
    FilesData files;
    for (const char* path : {"/a.png", "/b.png", "/c.png"})
        files.append(makeFile(path));
    // Connected after the first three appends, so only the edits below are recorded.
    ListRecorder recorder(files);

    files.append(makeFile("/d.png"));
    // Appending to three items inserts at index 3. Begin signals carry the first and last index,
    // both 3 for a single item, and each edit here ends with saveRequest.
    EXPECT_EQ(recorder.events, QStringList({"beginInsert(3,3)", "endInsert", "saveRequest"}));

    recorder.events.clear();
    files.insert(1, makeFile("/x.png"));
    EXPECT_EQ(recorder.events, QStringList({"beginInsert(1,1)", "endInsert", "saveRequest"}));
    EXPECT_EQ(paths(files), QStringList({"/a.png", "/x.png", "/b.png", "/c.png", "/d.png"}));

    recorder.events.clear();
    files.remove(1);
    EXPECT_EQ(recorder.events, QStringList({"beginRemove(1,1)", "endRemove", "saveRequest"}));

    recorder.events.clear();
    files.clear();
    // Clearing four items removes rows 0 to 3 in one block.
    EXPECT_EQ(recorder.events, QStringList({"beginRemove(0,3)", "endRemove", "saveRequest"}));
    EXPECT_TRUE(files.isEmpty());

    recorder.events.clear();
    // Clearing an empty list emits nothing, not even saveRequest.
    files.clear();
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST(FilesDataTest, MoveAfterAndReverse) {
    struct Case {
        int from;
        int to;
        QStringList expected;
    };
    // The moved item ends at index to, whichever way it moves: 0 to 2 gives b, c, a, d and 3 to 1
    // gives a, d, b, c. Equal indices keep the order.
    const std::vector<Case> cases = {
        {0, 2, {"/b", "/c", "/a", "/d"}},
        {3, 1, {"/a", "/d", "/b", "/c"}},
        {2, 2, {"/a", "/b", "/c", "/d"}},
    };
    for (const Case& c : cases) {
        FilesData files;
        for (const char* path : {"/a", "/b", "/c", "/d"})
            files.append(makeFile(path));
        ListRecorder recorder(files);
        files.moveAfter(c.from, c.to);
        EXPECT_EQ(paths(files), c.expected);
        // The move signals carry the indices as they were passed, and a move onto its own place
        // still emits all three signals.
        EXPECT_EQ(recorder.events,
                  QStringList({QString("beginMove(%1,%2)").arg(c.from).arg(c.to), "endMove", "saveRequest"}));
    }

    FilesData files;
    ListRecorder recorder(files);
    // Reversing an empty list still signals layoutChanged and saveRequest.
    files.reverse();
    EXPECT_EQ(recorder.events, QStringList({"layoutChanged", "saveRequest"}));
    for (const char* path : {"/a", "/b", "/c"})
        files.append(makeFile(path));
    files.reverse();
    EXPECT_EQ(paths(files), QStringList({"/c", "/b", "/a"}));
}

TEST(FilesDataTest, IndicesOutOfRangeAreIgnored) {
    FilesData files;
    files.append(makeFile("/a"));
    files.append(makeFile("/b"));
    ListRecorder recorder(files);
    // Each call here is out of range for a two-item list and is dropped without a signal: remove
    // needs 0..size-1, insert needs 0..size, moveAfter needs both indices in 0..size-1, and a null
    // file is not appended.
    files.remove(-1);
    files.remove(2);
    files.insert(-1, makeFile("/x"));
    files.insert(3, makeFile("/y"));
    files.moveAfter(-1, 0);
    files.moveAfter(0, 2);
    files.append(nullptr);
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
    EXPECT_EQ(paths(files), QStringList({"/a", "/b"}));
    // item() returns nullptr outside 0..size-1.
    EXPECT_EQ(files.item(-1), nullptr);
    EXPECT_EQ(files.item(2), nullptr);
    EXPECT_EQ(files.item(1)->filePath(), "/b");

    // Inserting at exactly size is accepted and acts as an append.
    files.insert(2, makeFile("/c"));
    EXPECT_EQ(paths(files), QStringList({"/a", "/b", "/c"}));
}

TEST(FilesDataTest, SavedFieldChangeReachesProjectThenAnnouncesRole) {
    ProjectData project;
    // The files are reached through a project, so a change to a saved field must mark the project
    // unsaved.
    const auto files = project.print()->image()->files();
    files->append(makeFile("/a"));
    files->append(makeFile("/b"));
    // Flushes the pending name and path roles, so that only the enabled change is seen below.
    settle(*files);
    // The project is marked saved here, so it is the change below that makes it unsaved.
    project.setSaved(true);

    QStringList order;
    QObject::connect(files.get(), &FilesData::saveRequest, files.get(), [&] { order << "saveRequest"; });
    QObject::connect(files.get(), &FilesData::dataChanged, files.get(),
                     [&](qsizetype index, const QList<FileData::Role>& roles) {
                         order << QString("dataChanged %1").arg(index);
                         EXPECT_EQ(roles, QList<FileData::Role>({FileData::EnabledRole}));
                     });
    files->item(1)->setEnabled(false);
    // The save request comes before dataChanged, and only EnabledRole is announced, at the changed
    // file's row.
    EXPECT_EQ(order, QStringList({"saveRequest", "dataChanged 1"}));
    EXPECT_FALSE(project.saved());

    order.clear();
    // Setting a field to the value it already has emits nothing: no save request and no role.
    files->item(1)->setEnabled(false);
    files->item(1)->setFilePath("/b");
    EXPECT_TRUE(order.isEmpty());
    // Only b is disabled, so the count is 1.
    EXPECT_EQ(files->getTotalDisabledImages(), 1);
}

TEST(FilesDataTest, GroupedChangesAreAnnouncedOnce) {
    FilesData files;
    files.append(makeFile("/a"));
    const auto file = makeFile("/b");
    files.append(file);
    settle(files);
    ListRecorder recorder(files);

    // Changes made between begin and end are collected: the thumbnail set twice appears once and
    // the generated flag adds no role, so one dataChanged carries two roles.
    file->beginDataChange();
    file->setDepthThumbnail("x");
    file->setDepthImage("y");
    file->setDepthThumbnail("z");
    file->setDepthThumbnailGenerated(true);
    EXPECT_TRUE(recorder.events.isEmpty());
    file->endDataChange();
    EXPECT_EQ(recorder.events, QStringList({"dataChanged(1,[262,263])"}));
    EXPECT_TRUE(file->isDepthThumbnailGenerated());

    recorder.events.clear();
    file->beginDataChange();
    // An empty group still sends one dataChanged, with no roles.
    file->endDataChange();
    EXPECT_EQ(recorder.events, QStringList({"dataChanged(1,[])"}));

    recorder.events.clear();
    // Passing the current thumbnail still announces its role, unlike setEnabled and setFilePath
    // with unchanged values above.
    file->setThumbnail(file->thumbnail());
    EXPECT_EQ(recorder.events, QStringList({"dataChanged(1,[260])"}));
}

TEST(FilesDataTest, FileOutsideAListKeepsRolesPending) {
    FileData file;
    QSignalSpy saveSpy(&file, &FileData::saveRequest);
    file.beginDataChange();
    file.endDataChange();
    file.setFileName("a.png");
    file.setFilePath("/x/a.png");
    // A file in no list still emits its own saveRequest, two in all for these calls.
    EXPECT_EQ(saveSpy.count(), 2);

    FilesData files;
    // A copy made after the name and path were set. The bokeh image set on it waits as a pending
    // role until the copy joins a list.
    auto shared = std::make_shared<FileData>(file);
    shared->setBokehImage("b");
    files.append(makeFile("/first"));
    settle(files);
    ListRecorder recorder(files);
    files.append(shared);
    shared->setBokehThumbnail("t");
    // After the insert signals and saveRequest, the next change announces the pending role
    // together with the new one, at row 1.
    EXPECT_EQ(recorder.events,
              QStringList({"beginInsert(1,1)", "endInsert", "saveRequest", "dataChanged(1,[265,264])"}));
}

TEST(FilesDataTest, RemovedFilesNoLongerNotifyOrMarkTheProject) {
    ProjectData project;
    const auto files = project.print()->image()->files();
    const auto a = makeFile("/a");
    const auto b = makeFile("/b");
    const auto c = makeFile("/c");
    files->append(a);
    files->append(b);
    files->append(c);
    // a is removed first. cleared refers to b, which is then at row 0 and is removed next, so only
    // c stays in the list.
    files->remove(0);
    const auto cleared = b;
    files->remove(0);
    ListRecorder recorder(*files);
    // Marked saved after the removals, so any later mark could only come from a removed file.
    project.setSaved(true);

    a->setThumbnail("t");
    a->setEnabled(false);
    cleared->setFilePath("/elsewhere");
    // Changes to removed files reach neither the list nor the project, and a no longer points to a
    // list.
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.events.join(", ").toStdString();
    EXPECT_TRUE(project.saved());
    EXPECT_EQ(a->owningList(), nullptr);

    // clear() detaches the remaining file the same way remove() does.
    files->clear();
    recorder.events.clear();
    c->setThumbnail("t");
    c->setEnabled(false);
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_EQ(c->owningList(), nullptr);
}

TEST(FilesDataTest, SecondListLeavesOwningListAlone) {
    FilesData project;
    const auto file = makeFile("/a");
    project.append(file);
    {
        FilesData selection;
        // A file already in a list keeps that list as its owner when appended to a second one, and
        // destroying the second list leaves it untouched.
        selection.append(file);
        EXPECT_EQ(file->owningList(), &project);
    }
    EXPECT_EQ(file->owningList(), &project);
    settle(project);
    ListRecorder recorder(project);
    file->setThumbnail("t");
    // Changes are still announced by the owning list, at the file's row there.
    EXPECT_EQ(recorder.events, QStringList({"dataChanged(0,[260])"}));

    auto list = std::make_unique<FilesData>();
    const auto other = makeFile("/b");
    list->append(other);
    // Destroying the owning list sets the file's owner back to nullptr.
    list.reset();
    EXPECT_EQ(other->owningList(), nullptr);
}

TEST(FilesDataTest, IdsAndCopies) {
    FileData first;
    FileData second;
    // Ids are handed out in construction order, one apart for two files made one after the other.
    EXPECT_EQ(second.id(), first.id() + 1);

    first.setFilePath("/a.png");
    first.setFileName("a.png");
    first.setEnabled(false);
    first.setThumbnail("thumb");
    first.setDepthImage("depth");
    first.setBokehImageGenerated(true);
    const FileData copy(first);
    // A copy takes every field but gets an id of its own, nonzero, and no owning list, and it
    // compares unequal to the original.
    EXPECT_NE(copy.id(), first.id());
    EXPECT_NE(copy.id(), 0);
    EXPECT_FALSE(copy == first);
    EXPECT_EQ(copy.owningList(), nullptr);
    EXPECT_EQ(copy.filePath(), "/a.png");
    EXPECT_EQ(copy.fileName(), "a.png");
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.thumbnail(), "thumb");
    EXPECT_EQ(copy.depthImage(), "depth");
    EXPECT_TRUE(copy.isBokehImageGenerated());

    // Duplicates in one list announce their changes at their own rows.
    FilesData files;
    auto original = makeFile("/a.png");
    files.append(original);
    // The copy at row 1 shares the path of row 0 but has its own id, so its change is announced at
    // row 1 and not at row 0.
    files.insert(1, std::make_shared<FileData>(*original));
    settle(files);
    ListRecorder recorder(files);
    files.item(1)->setThumbnail("t");
    EXPECT_EQ(recorder.events, QStringList({"dataChanged(1,[260])"}));

    FileData assigned;
    const int id = assigned.id();
    // Assignment copies the fields, but the target keeps its own id.
    assigned = first;
    EXPECT_EQ(assigned.id(), id);
    EXPECT_EQ(assigned.filePath(), "/a.png");
}

TEST(FilesDataTest, CopiesTravelInVariants) {
    FileData file;
    file.setFilePath("/v.png");
    // FileData can be stored in a QVariant by value and read back from it.
    const QVariant variant = QVariant::fromValue(file);
    EXPECT_EQ(variant.value<FileData>().filePath(), "/v.png");
}

TEST(FilesDataTest, WorkerThreadChangesArriveQueuedWithTheirRoles) {
    FilesData files;
    const auto file = makeFile("/a");
    files.append(file);
    settle(files);
    QList<FileData::Role> received;
    int calls = 0;
    QThread* receiverThread = nullptr;
    QObject receiver;
    // receiver lives in this thread, so signals emitted in the worker are queued to it instead of
    // being called directly.
    QObject::connect(&files, &FilesData::dataChanged, &receiver,
                     [&](qsizetype index, const QList<FileData::Role>& roles) {
                         ++calls;
                         received = roles;
                         receiverThread = QThread::currentThread();
                         EXPECT_EQ(index, 0);
                     });
    int saveRequests = 0;
    QObject::connect(&files, &FilesData::saveRequest, &receiver, [&] { ++saveRequests; });

    // The lambda holds a shared_ptr, which keeps the file alive for the worker. Three fields
    // change, but the generated flag adds no role.
    std::unique_ptr<QThread> worker(QThread::create([file] {
        file->beginDataChange();
        file->setBokehThumbnail("t");
        file->setBokehImage("i");
        file->setBokehImageGenerated(true);
        file->endDataChange();
    }));
    worker->start();
    // wait() returns false if the worker takes longer than 5000 ms, and ASSERT then stops the test
    // before any events are processed.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(calls, 0) << "delivered to the GUI thread's event loop";
    // Delivers the queued dataChanged in this thread, once, with both roles.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received,
              QList<FileData::Role>({FileData::RefocusedThumbnailRole, FileData::RefocusedImageRole}));
    EXPECT_EQ(receiverThread, QThread::currentThread());
    // These bokeh changes bring no save request on the list.
    EXPECT_EQ(saveRequests, 0);
    EXPECT_TRUE(file->isBokehImageGenerated());
}
