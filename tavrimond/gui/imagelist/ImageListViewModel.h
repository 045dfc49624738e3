// Item model over the project's ordered source images, shared by the thumbnail and anaglyph
// lists. It mirrors every change of the bound FilesData, carries out the sequence operations
// of the lists (reorder, remove, reverse, trim, extend, enable patterns) and has the
// thumbnails and preview images made in the background on its own thread pool.
#pragma once

#include "data/FilesData.h"
#include "tavrimond/gui/imagelist/ImagesGeneratorFactory.h"

#include <QAbstractListModel>
#include <QThreadPool>
#include <memory>

namespace tavrimond {

class ImageListViewModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The pool gets 0.75 x the ideal thread count (at least one thread).
    explicit ImageListViewModel(QObject* parent = nullptr);
    // The pool gets exactly that many threads.
    explicit ImageListViewModel(int threads, QObject* parent = nullptr);
    ~ImageListViewModel() override;

    // Binds a project's list; visibleRows (what the thumbnail list shows now) centre the order
    // in which the images are made.
    void setModel(const std::shared_ptr<FilesData>& files, const QList<int>& visibleRows);
    const std::shared_ptr<FilesData>& getFiles() const { return files; }

    // The file of a current row; for an invalid index a new empty file that is in no list.
    std::shared_ptr<FileData> itemFromIndex(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    // Removes count rows from row on; the parent is not consulted. Always true.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;
    bool moveColumns(const QModelIndex& sourceParent, int sourceColumn, int count,
                     const QModelIndex& destinationParent, int destinationChild) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Sequence operations. Rows must be distinct current rows; target and row lie in 0..n.
    void insertItem(int row, const std::shared_ptr<FileData>& file);
    void clear();
    void enableAll(bool enabled);
    // Number the enabled images from 1 (disabled ones are passed over) and disable the odd
    // or the even ones.
    void disableOddImages();
    void disableEvenImages();
    // Enable the innermost pair (k, n-1-k) that is not fully enabled.
    void extend();
    // Disable the outermost pair that still has an enabled image.
    void trim();
    void reverse();
    // Gathers the rows, in their order, directly before the item at target (n: the end).
    void moveRowsBefore(QList<int> rows, int target);
    void removeRows(QList<int> rows);

    int imageSize() const { return m_imageSize; }
    void setImageSize(int size) { m_imageSize = size; }
    int thumbSize() const { return m_thumbSize; }
    void setThumbSize(int size) { m_thumbSize = size; }
    bool toolTipEnabled() const { return m_toolTipEnabled; }
    void setToolTipEnabled(bool enabled) { m_toolTipEnabled = enabled; }

    void setImagesGeneratorFactory(std::unique_ptr<ImagesGeneratorFactory> factory);
    // Puts the loading placeholder into the file's thumbnail and queues its job.
    void process(const std::shared_ptr<FileData>& file);
    // Rows 0..count-1 from the middle of the visible rows outwards, left before right.
    static QList<int> calculatePriorityOrder(int count, const QList<int>& visibleRows);

    // The small picture shown until a thumbnail is made, fitted into size x size.
    static QImage loadingPlaceholder(int size);

    // What the window says of a file that could not be read (the item's tool tip, the preview's
    // message), in the interlacing job's words; empty for a file that was read.
    static QString readFailureText(const FileData& file);

private:
    class InternalOperation;

    void connectList();
    void onImagesGenerated(const GeneratedBlobs& images, const std::shared_ptr<FileData>& file);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void setEnabledPair(int first, int second, bool enabled);

    std::shared_ptr<FilesData> files;
    bool internalOperation = false;
    int m_imageSize = 2000;
    int m_thumbSize = 80;
    QThreadPool pool;
    std::unique_ptr<ImagesGeneratorFactory> imagesGeneratorFactory;
    bool m_toolTipEnabled = false;
    QList<QMetaObject::Connection> listConnections;
};

} // namespace tavrimond
