// State of one use of the quilt form: the project's quilt layout (stored), and the grid and
// block size proposed from the images (not stored), which the exporting action reads after
// the form was accepted.
#pragma once

#include "data/FilesData.h"
#include "data/QuiltData.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

struct QuiltGrid {
    int rows = 1;
    int cols = 1;
};

class QuiltViewModel : public QObject {
    Q_OBJECT

public:
    // Longest block side that reset() proposes, in pixels.
    static constexpr int MAX_BLOCK_SIZE = 1200;

    QuiltViewModel(std::shared_ptr<QuiltData> quilt, std::shared_ptr<FilesData> images,
                   QObject* parent = nullptr);

    QuiltLayout layout() const;
    // Written into the project at once.
    void setLayout(const QuiltLayout& layout);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);

    QString blockWidth() const { return m_blockWidth; }
    QString blockHeight() const { return m_blockHeight; }
    void setBlockWidth(const QString& width) { m_blockWidth = width; }
    void setBlockHeight(const QString& height) { m_blockHeight = height; }

    // Paths of the enabled images, in list order, as gathered by reset().
    QList<QString> files() const { return m_files; }
    void setFiles(const QList<QString>& files) { m_files = files; }

    // Proposes files, grid and block size afresh from the images; the layout stays. The block
    // is the first enabled image fitted within MAX_BLOCK_SIZE (never enlarged); without an
    // enabled image the block size is empty. Emits nothing: the caller refreshes its view.
    void reset();

    // The factor pair of n nearest a square with rows >= cols; numbers without such a pair
    // (primes, 1, 2) get the smallest near-square grid that holds them.
    static QuiltGrid proposeGrid(int n);

signals:
    void blockWidthChanged();
    void blockHeightChanged();
    void layoutChanged();
    void rowsChanged();
    void colsChanged();

private:
    std::shared_ptr<QuiltData> m_quilt;
    std::shared_ptr<FilesData> m_images;
    int m_rows = 1;
    int m_cols = 1;
    QString m_blockWidth;
    QString m_blockHeight;
    QList<QString> m_files;
};

} // namespace tavrimond
