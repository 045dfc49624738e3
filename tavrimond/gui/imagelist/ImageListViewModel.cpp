// Item model of the source-image lists.
#include "tavrimond/gui/imagelist/ImageListViewModel.h"

#include "common/ImageUtils.h"

#include <QImageReader>
#include <QPainter>
#include <QThread>

namespace tavrimond {

// Marks the model's own edits of the list for their whole run, so that the list's signals
// are not forwarded a second time; restores the previous state on every path.
class ImageListViewModel::InternalOperation {
public:
    // Saving the previous flag makes the guards nest: when an inner guard ends inside an outer
    // one, the flag stays true until the outer guard ends.
    explicit InternalOperation(ImageListViewModel& model) : model(model), previous(model.internalOperation) {
        model.internalOperation = true;
    }
    ~InternalOperation() { model.internalOperation = previous; }

private:
    ImageListViewModel& model;
    bool previous;
};

namespace {
// Three quarters of the ideal thread count, rounded, and at least 1. For example, 8 gives 6, 2
// gives 2 (1.5 rounds up) and 1 gives 1.
int defaultThreadCount() {
    return std::max(1, int(std::lround(0.75 * QThread::idealThreadCount())));
}

const QString LOADING_IMAGE = QStringLiteral(":/resources/images/LoadingImage.svg");
} // namespace

ImageListViewModel::ImageListViewModel(QObject* parent) : ImageListViewModel(defaultThreadCount(), parent) {}

ImageListViewModel::ImageListViewModel(int threads, QObject* parent)
    : QAbstractListModel(parent), files(std::make_shared<FilesData>()),
      imagesGeneratorFactory(std::make_unique<ImagesGeneratorFactory>()) {
    qRegisterMetaType<std::shared_ptr<FileData>>("std::shared_ptr<FileData>");
    qRegisterMetaType<QList<QByteArray>>("QList<QByteArray>");
    qRegisterMetaType<GeneratedBlobs>("tavrimond::GeneratedBlobs");
    // A requested count below 1 is raised to 1, so jobs always have a thread to run on.
    pool.setMaxThreadCount(std::max(1, threads));
    // Once for the model's life: every insertion, forwarded or own, gets its images made.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ImageListViewModel::onRowsInserted);
    connectList();
}

// clear() drops jobs that have not started yet. waitForDone() then blocks until the running jobs
// finish, so none of them outlives the model.
ImageListViewModel::~ImageListViewModel() {
    // Results of queued jobs would be dropped with the model anyway: do not wait for them.
    pool.clear();
    imagesGeneratorFactory.reset();
    pool.waitForDone();
}

// Cuts the old list's connections first, so its later signals no longer reach this model, and
// drops the jobs still queued for the old files. A null list is replaced by an empty one. A reset
// emits no rowsInserted, so every row is sent to process here, whether or not its thumbnail was
// already made. The order starts at the middle visible row.
void ImageListViewModel::setModel(const std::shared_ptr<FilesData>& newFiles, const QList<int>& visibleRows) {
    for (const QMetaObject::Connection& connection : listConnections)
        disconnect(connection);
    listConnections.clear();
    pool.clear();
    const std::shared_ptr<FilesData> bound = newFiles ? newFiles : std::make_shared<FilesData>();
    beginResetModel();
    files = bound;
    connectList();
    endResetModel();

    const int count = int(files->size());
    const QList<int> order = calculatePriorityOrder(count, visibleRows);
    if (!visibleRows.isEmpty())
        qDebug() << "Prioritizing thumbnail generation for visible items. Center index:"
                 << visibleRows[visibleRows.size() / 2];
    for (const int row : order)
        process(files->item(row));
}

// Forwards the list's own change signals as model signals, unless internalOperation is set. The
// model's own edits bracket the list call with their own begin/end calls, so forwarding as well
// would report each change twice.
void ImageListViewModel::connectList() {
    FilesData* list = files.get();
    listConnections = {
        connect(list, &FilesData::beginReset, this,
                [this] {
                    if (internalOperation)
                        return;
                    // Jobs still queued for the old contents are dropped before the views are told
                    // of the reset.
                    pool.clear();
                    beginResetModel();
                }),
        connect(list, &FilesData::endReset, this,
                [this] {
                    if (!internalOperation)
                        endResetModel();
                }),
        connect(list, &FilesData::beginInsert, this,
                [this](qsizetype first, qsizetype last) {
                    if (!internalOperation)
                        beginInsertRows(QModelIndex(), int(first), int(last));
                }),
        connect(list, &FilesData::endInsert, this,
                [this] {
                    if (!internalOperation)
                        endInsertRows();
                }),
        connect(list, &FilesData::beginRemove, this,
                [this](qsizetype first, qsizetype last) {
                    if (!internalOperation)
                        beginRemoveRows(QModelIndex(), int(first), int(last));
                }),
        connect(list, &FilesData::endRemove, this,
                [this] {
                    if (!internalOperation)
                        endRemoveRows();
                }),
        connect(list, &FilesData::dataChanged, this,
                [this](qsizetype row, const QList<FileData::Role>& roles) {
                    // Rows outside the list are ignored. The list's roles are passed on as their
                    // int values, for a single-cell range.
                    if (internalOperation || row < 0 || row >= rowCount())
                        return;
                    QList<int> changed;
                    for (const FileData::Role role : roles)
                        changed.append(int(role));
                    const QModelIndex at = index(int(row), 0);
                    emit dataChanged(at, at, changed);
                }),
    };
}

// An invalid or out-of-range index yields a new empty FileData, never null, so callers can
// dereference the result.
std::shared_ptr<FileData> ImageListViewModel::itemFromIndex(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= files->size())
        return std::make_shared<FileData>();
    return files->item(index.row());
}

int ImageListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(files->size());
}

// For a tooltip, the read-failure text takes precedence and is shown even when tooltips are off.
// Otherwise the file name is the tooltip only if m_toolTipEnabled is set.
QVariant ImageListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= files->size())
        return QVariant();
    const FileData& file = *files->item(index.row());
    // A file that cannot be read says why over its item, whether or not names are shown there.
    if (role == Qt::ToolTipRole && !file.readFailure().isEmpty())
        return readFailureText(file);
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && m_toolTipEnabled))
        return file.fileName();
    return QVariant();
}

bool ImageListViewModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}

bool ImageListViewModel::insertRows(int, int, const QModelIndex&) {
    return false;
}

bool ImageListViewModel::insertColumns(int, int, const QModelIndex&) {
    return false;
}

// Builds the rows row to row+count-1 (for example 3 and 2 give 3, 4), removes them through
// removeRows(QList<int>), and always reports success.
bool ImageListViewModel::removeRows(int row, int count, const QModelIndex&) {
    QList<int> rows;
    for (int r = row; r < row + count; ++r)
        rows.append(r);
    removeRows(rows);
    return true;
}

bool ImageListViewModel::removeColumns(int, int, const QModelIndex&) {
    return false;
}

bool ImageListViewModel::moveRows(const QModelIndex&, int, int, const QModelIndex&, int) {
    return false;
}

bool ImageListViewModel::moveColumns(const QModelIndex&, int, int, const QModelIndex&, int) {
    return false;
}

// The invalid index stands for the area outside any item. Making it drop-enabled lets a drop land
// between or after items.
Qt::ItemFlags ImageListViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsEnabled;
}

Qt::DropActions ImageListViewModel::supportedDropActions() const {
    return Qt::MoveAction;
}

void ImageListViewModel::sort(int, Qt::SortOrder) {}

// The guard stops the list's insert signals from being forwarded twice. endInsertRows still emits
// rowsInserted, so onRowsInserted starts the new item's images.
void ImageListViewModel::insertItem(int row, const std::shared_ptr<FileData>& file) {
    {
        InternalOperation muted(*this);
        beginInsertRows(QModelIndex(), row, row);
        files->insert(row, file);
        endInsertRows();
    }
}

// This runs without a guard, so the list's own signals for this change reach the views through
// connectList.
void ImageListViewModel::clear() {
    files->clear();
}

// Only items whose state differs are touched.
void ImageListViewModel::enableAll(bool enabled) {
    for (int row = 0; row < files->size(); ++row) {
        const std::shared_ptr<FileData>& file = files->item(row);
        if (file->isEnabled() != enabled)
            file->setEnabled(enabled);
    }
}

// Numbers only the enabled items and disables the 1st, 3rd, and so on; disabled items are skipped
// and not counted. For example, with rows 0, 2, 3 and 5 enabled they are numbered 1 to 4, so rows
// 0 and 3 are disabled.
void ImageListViewModel::disableOddImages() {
    int number = 0;
    for (int row = 0; row < files->size(); ++row) {
        const std::shared_ptr<FileData>& file = files->item(row);
        if (file->isEnabled() && (++number % 2) == 1)
            file->setEnabled(false);
    }
}

// Same numbering as disableOddImages. With rows 0, 2, 3 and 5 enabled, rows 2 and 5 are disabled.
void ImageListViewModel::disableEvenImages() {
    int number = 0;
    for (int row = 0; row < files->size(); ++row) {
        const std::shared_ptr<FileData>& file = files->item(row);
        if (file->isEnabled() && (++number % 2) == 0)
            file->setEnabled(false);
    }
}

// Both rows must be within the list.
void ImageListViewModel::setEnabledPair(int first, int second, bool enabled) {
    files->item(first)->setEnabled(enabled);
    files->item(second)->setEnabled(enabled);
}

// Walks from the middle outwards and re-enables the innermost mirrored pair (k, n-1-k) that has a
// disabled member. For n=5 it checks (2,2), then (1,3), then (0,4). If every item is enabled, or
// the list is empty, nothing changes.
void ImageListViewModel::extend() {
    const int n = int(files->size());
    for (int k = n / 2; k >= 0 && n > 0; --k) {
        const int mirror = n - 1 - k;
        if (!files->item(k)->isEnabled() || !files->item(mirror)->isEnabled()) {
            setEnabledPair(k, mirror, true);
            return;
        }
    }
}

// Walks from the ends inwards and disables the outermost mirrored pair that still has an enabled
// member. Together with extend, this shrinks or grows the enabled stretch symmetrically around the
// middle.
void ImageListViewModel::trim() {
    const int n = int(files->size());
    for (int k = 0; k <= n / 2 && n > 0; ++k) {
        const int mirror = n - 1 - k;
        if (files->item(k)->isEnabled() || files->item(mirror)->isEnabled()) {
            setEnabledPair(k, mirror, false);
            return;
        }
    }
}

// Each persistent index is moved to its mirrored row, so selections and the current item follow
// their files. For example, with n=5, row 1 becomes row 3.
void ImageListViewModel::reverse() {
    InternalOperation muted(*this);
    const int n = int(files->size());
    const QModelIndexList persistent = persistentIndexList();
    emit layoutAboutToBeChanged();
    files->reverse();
    for (const QModelIndex& from : persistent)
        changePersistentIndex(from, index(n - 1 - from.row(), from.column()));
    emit layoutChanged();
}

// Gathers the given rows into one block just before target. Rows below target move one by one from
// the highest down, each just before the previous one. Rows above target move upward in order,
// each just after the previous one. For example, with [a,b,c,d,e], rows {1,4} and target 3, b
// moves to give [a,c,b,d,e] and e moves to give [a,c,b,e,d].
void ImageListViewModel::moveRowsBefore(QList<int> rows, int target) {
    if (files->isEmpty() || rows.isEmpty())
        return;
    InternalOperation muted(*this);
    std::sort(rows.begin(), rows.end());
    QList<int> below, above;
    for (const int row : rows)
        (row < target ? below : above).append(row);

    int p = target;
    for (auto it = below.rbegin(); it != below.rend(); ++it, --p) {
        const int r = *it;
        // A row already directly before the slot needs no move, and beginMoveRows would refuse
        // such a no-op.
        if (r + 1 < p) {
            beginMoveRows(QModelIndex(), r, r, QModelIndex(), p);
            files->moveAfter(r, p - 1);
            endMoveRows();
        }
    }
    int q = target;
    for (auto it = above.begin(); it != above.end(); ++it, ++q) {
        const int r = *it;
        if (r > q) {
            beginMoveRows(QModelIndex(), r, r, QModelIndex(), q);
            files->moveAfter(r, q);
            endMoveRows();
        }
    }
}

void ImageListViewModel::removeRows(QList<int> rows) {
    if (files->isEmpty() || rows.isEmpty())
        return;
    InternalOperation muted(*this);
    // Removing from the highest row down keeps the numbers of the rows still to be removed valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    const int max = rows.first();
    const int min = rows.last();
    const int count = int(rows.size());
    if (count == files->size()) {
        beginRemoveRows(QModelIndex(), min, max);
        files->clear();
        endRemoveRows();
    } else if (max - min + 1 == count) {
        beginRemoveRows(QModelIndex(), min, max);
        for (int i = 0; i < count; ++i)
            files->remove(min);
        endRemoveRows();
    } else {
        // Scattered rows, such as {5,3,2}, are removed one at a time, highest first.
        for (const int row : rows) {
            beginRemoveRows(QModelIndex(), row, row);
            files->remove(row);
            endRemoveRows();
        }
    }
}

void ImageListViewModel::setImagesGeneratorFactory(std::unique_ptr<ImagesGeneratorFactory> factory) {
    // A null factory is replaced by the default one, so process can always call it.
    imagesGeneratorFactory = factory ? std::move(factory) : std::make_unique<ImagesGeneratorFactory>();
}

QImage ImageListViewModel::loadingPlaceholder(int size) {
    const int side = std::max(1, size);
    QImageReader reader(LOADING_IMAGE);
    const QSize own = reader.size();
    if (own.isValid()) {
        // The picture is scaled to fit a side×side square with its aspect ratio kept, but never
        // below 1×1. A size below 1 is treated as 1.
        reader.setScaledSize(own.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // Without the compiled-in picture (a program built without the resources): three dots.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    // The dots have radius side/16 and are spaced 4r apart on the centre line. For side 64, r is 4
    // and the dot centres are at x = 16, 32 and 48, with y = 32.
    const double r = side / 16.0;
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(QPointF(side / 2.0 + i * 4 * r, side / 2.0), r, r);
    return image;
}

void ImageListViewModel::process(const std::shared_ptr<FileData>& file) {
    if (!file)
        return;
    // The placeholder is shown at once and stays in place if the factory returns no job or the job
    // is later dropped from the pool.
    file->setThumbnail(ImageUtils::imageToBlob(loadingPlaceholder(m_thumbSize)));
    std::unique_ptr<ImagesGenerator> job = imagesGeneratorFactory->createImageGenerator({m_thumbSize, m_imageSize}, file);
    if (!job)
        return;
    // The job emits from a pool thread. The queued connection runs onImagesGenerated in the
    // model's thread.
    connect(job.get(), &ImagesGenerator::imagesGenerated, this, &ImageListViewModel::onImagesGenerated,
            Qt::QueuedConnection);
    job->setAutoDelete(true);
    // The pool takes ownership of the released job and deletes it after it runs, because
    // autoDelete is set.
    pool.start(job.release(), 0);
}

QString ImageListViewModel::readFailureText(const FileData& file) {
    if (file.readFailure().isEmpty())
        return {};
    // The path stands in when the file name is empty.
    const QString name = file.fileName().isEmpty() ? file.filePath() : file.fileName();
    return tr("Cannot read image \"%1\": %2").arg(name, file.readFailure());
}

void ImageListViewModel::onImagesGenerated(const GeneratedBlobs& images, const std::shared_ptr<FileData>& file) {
    const QList<QByteArray>& blobs = images.blobs;
    // At least two blobs are needed: the thumbnail first, then the image. With fewer, the result
    // is dropped and the placeholder stays.
    if (!file || blobs.size() < 2)
        return;
    file->beginDataChange();
    if (images.failure != file->readFailure())
        file->setReadFailure(images.failure);
    file->setThumbnail(blobs[0]);
    file->setImage(blobs[1]);
    file->setBokehThumbnail(blobs[0]);
    file->setBokehImage(blobs[1]);
    // The refocused images are back to the source: a refocus made before no longer stands.
    file->setBokehImageGenerated(false);
    file->setThumbnailGenerated(true);
    file->endDataChange();
}

void ImageListViewModel::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    // Only top-level rows are handled. Items whose thumbnail was already generated are skipped,
    // and the row < size check guards against rows that no longer exist.
    for (int row = first; row <= last && row < files->size(); ++row) {
        const std::shared_ptr<FileData>& file = files->item(row);
        if (file && !file->isThumbnailGenerated())
            process(file);
    }
}

QList<int> ImageListViewModel::calculatePriorityOrder(int count, const QList<int>& visibleRows) {
    QList<int> order;
    if (count <= 0)
        return order;
    if (visibleRows.isEmpty()) {
        for (int row = 0; row < count; ++row)
            order.append(row);
        return order;
    }
    // The middle visible row, clamped into the list, comes first, then rows alternate outwards
    // from it. For count 6 and visible {2,3,4}, the centre is 3 and the order is 3, 2, 4, 1, 5, 0.
    // Each row appears exactly once, because the loop stops once all count rows are added.
    const int centre = std::clamp(visibleRows[visibleRows.size() / 2], 0, count - 1);
    order.append(centre);
    for (int left = centre - 1, right = centre + 1; order.size() < count; --left, ++right) {
        if (left >= 0)
            order.append(left);
        if (right < count)
            order.append(right);
    }
    return order;
}

} // namespace tavrimond
