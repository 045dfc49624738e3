// Image-sequence list: edits with their notifications and the owning-list bookkeeping.
#include "data/FilesData.h"

namespace tavrimond {

FilesData::FilesData(QObject* parent) : QObject(parent) {
    // dataChanged may be emitted on a worker thread and delivered queued.
    qRegisterMetaType<QList<FileData::Role>>();
}

// Only the files that report to this list are detached. This keeps them from pointing at a
// destroyed list, while files owned by another list keep their owner.
FilesData::~FilesData() {
    for (const auto& file : std::as_const(m_files)) {
        if (file && file->owningList() == this)
            file->setParent(nullptr);
    }
}

// A static empty pointer is returned for bad indices, so the returned reference stays valid after
// the call. For example, item(-1) and item(size()) both yield null.
const std::shared_ptr<FileData>& FilesData::item(int index) const {
    static const std::shared_ptr<FileData> none;
    if (index < 0 || index >= m_files.size())
        return none;
    return m_files.at(index);
}

// Null entries count as neither disabled nor enabled, so the two totals can add up to less than
// size().
int FilesData::getTotalDisabledImages() const {
    return static_cast<int>(std::count_if(m_files.cbegin(), m_files.cend(),
                                          [](const auto& file) { return file && !file->isEnabled(); }));
}

int FilesData::getTotalEnabledImages() const {
    return static_cast<int>(std::count_if(m_files.cbegin(), m_files.cend(),
                                          [](const auto& file) { return file && file->isEnabled(); }));
}

// Callers have already rejected a null file. A file that already reports to a list keeps that
// list.
void FilesData::adopt(const std::shared_ptr<FileData>& file) {
    if (!file->owningList())
        file->setParent(this);
}

// The owner is cleared only when it is this list, so removing a file from a selection leaves it
// reporting to its real list.
void FilesData::release(const std::shared_ptr<FileData>& file) {
    if (!file)
        return;
    if (file->owningList() == this)
        file->setParent(nullptr);
    // A file that left the list must not mark the project unsaved any more.
    disconnect(file.get(), &FileData::saveRequest, this, &FilesData::saveRequest);
}

// The new row is the old size: with three files, beginInsert(3, 3) is emitted. The begin signal
// comes before the change and the end signal after it, so a mirroring model sees consistent rows.
void FilesData::append(const std::shared_ptr<FileData>& file) {
    if (!file)
        return;
    const qsizetype n = m_files.size();
    emit beginInsert(n, n);
    m_files.append(file);
    adopt(file);
    emit endInsert();
    emit saveRequest();
    // Qt::UniqueConnection keeps a file appended twice from forwarding each saveRequest twice.
    connect(file.get(), &FileData::saveRequest, this, &FilesData::saveRequest, Qt::UniqueConnection);
}

// An index equal to size() is accepted and inserts at the end.
void FilesData::insert(int index, const std::shared_ptr<FileData>& file) {
    if (!file || index < 0 || index > m_files.size())
        return;
    emit beginInsert(index, index);
    m_files.insert(index, file);
    adopt(file);
    emit endInsert();
    emit saveRequest();
    connect(file.get(), &FileData::saveRequest, this, &FilesData::saveRequest, Qt::UniqueConnection);
}

// In the list [A, B, A], remove(0) leaves the second A, so A stays attached and connected.
void FilesData::remove(int index) {
    if (index < 0 || index >= m_files.size())
        return;
    emit beginRemove(index, index);
    const std::shared_ptr<FileData> file = m_files.takeAt(index);
    // The same file may stand twice in a list; keep it attached while one entry remains.
    if (!m_files.contains(file))
        release(file);
    emit endRemove();
    emit saveRequest();
}

// An empty list emits nothing, not even saveRequest. Otherwise the whole range 0 to size-1 is
// announced as removed.
void FilesData::clear() {
    if (m_files.isEmpty())
        return;
    emit beginRemove(0, m_files.size() - 1);
    // The list is emptied before the files are released, so any reaction to a release already sees
    // an empty list.
    const QList<std::shared_ptr<FileData>> removed = std::exchange(m_files, {});
    for (const auto& file : removed)
        release(file);
    emit endRemove();
    emit saveRequest();
}

// Both indices must be existing rows. Given [A, B, C], moveAfter(0, 2) gives [B, C, A]. When from
// equals to, the move signals and saveRequest are still emitted.
void FilesData::moveAfter(int from, int to) {
    if (from < 0 || from >= m_files.size() || to < 0 || to >= m_files.size())
        return;
    emit beginMove(from, to);
    if (from != to)
        m_files.move(from, to);
    emit endMove();
    emit saveRequest();
}

// A reversal is reported as a layout change rather than as moves. It also requests a save when the
// list is empty.
void FilesData::reverse() {
    std::reverse(m_files.begin(), m_files.end());
    emit layoutChanged();
    emit saveRequest();
}

// The match is by id, so a copy of a file, which has a fresh id, never matches. Only the first
// matching row is announced, and nothing is emitted when no row matches.
void FilesData::emitDataChanged(const FileData& file, const QList<FileData::Role>& roles) {
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i) && m_files.at(i)->id() == file.id()) {
            emit dataChanged(i, roles);
            return;
        }
    }
}

} // namespace tavrimond
