// The ordered list of source images of a project, announcing every edit with list-model style
// signals so that an item model can mirror it row for row.
#pragma once

#include "data/FileData.h"

#include <QList>
#include <QObject>

#include <memory>

namespace tavrimond {

class FilesData : public QObject {
    Q_OBJECT

public:
    explicit FilesData(QObject* parent = nullptr);
    ~FilesData() override;

    // The entry at index; an index out of range gives a null pointer.
    const std::shared_ptr<FileData>& item(int index) const;
    qsizetype size() const { return m_files.size(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    QList<std::shared_ptr<FileData>>::const_iterator begin() const { return m_files.cbegin(); }
    QList<std::shared_ptr<FileData>>::const_iterator end() const { return m_files.cend(); }

    int getTotalDisabledImages() const;
    // Number of files whose enabled flag is set.
    int getTotalEnabledImages() const;

    // Edits. A file joining a list that is not yet any list's owning list gets this list as
    // its owning list; a list that merely holds files owned elsewhere (a selection) leaves
    // them reporting to their own list. Indices out of range are ignored.
    void append(const std::shared_ptr<FileData>& file);
    void insert(int index, const std::shared_ptr<FileData>& file);
    void remove(int index);
    void clear();
    // Moves the entry at from so that it ends at index to.
    void moveAfter(int from, int to);
    void reverse();

    // Announces a change of the given file at the row of the first entry with its id.
    void emitDataChanged(const FileData& file, const QList<FileData::Role>& roles);

signals:
    void saveRequest();
    void beginReset();
    void endReset();
    void beginInsert(qsizetype first, qsizetype last);
    void endInsert();
    void beginRemove(qsizetype first, qsizetype last);
    void endRemove();
    void beginMove(qsizetype fromIndex, qsizetype toIndex);
    void endMove();
    void dataChanged(qsizetype index, const QList<FileData::Role>& roles = {});
    void layoutChanged();

private:
    void adopt(const std::shared_ptr<FileData>& file);
    void release(const std::shared_ptr<FileData>& file);

    QList<std::shared_ptr<FileData>> m_files;
};

} // namespace tavrimond
