// Quilt form state and its proposals.
#include "tavrimond/gui/forms/QuiltViewModel.h"

#include "common/ImageUtils.h"

#include <QImage>

#include <cmath>

namespace tavrimond {

QuiltViewModel::QuiltViewModel(std::shared_ptr<QuiltData> quilt, std::shared_ptr<FilesData> images,
                               QObject* parent)
    : QObject(parent), m_quilt(std::move(quilt)), m_images(std::move(images)) {
    // Forwarding the quilt's signal lets the form follow layout changes made in the project;
    // without a quilt, layout() reports BOTTOM_UP and setLayout() does nothing.
    if (m_quilt)
        connect(m_quilt.get(), &QuiltData::layoutChanged, this, &QuiltViewModel::layoutChanged);
}

QuiltLayout QuiltViewModel::layout() const {
    return m_quilt ? m_quilt->layout() : QuiltLayout::BOTTOM_UP;
}

void QuiltViewModel::setLayout(const QuiltLayout& layout) {
    if (m_quilt)
        m_quilt->setLayout(layout);
}

void QuiltViewModel::setRows(int rows) {
    if (rows == m_rows)
        return;
    m_rows = rows;
    emit rowsChanged();
}

void QuiltViewModel::setCols(int cols) {
    if (cols == m_cols)
        return;
    m_cols = cols;
    emit colsChanged();
}

// Going down from n, each exact divisor i with i >= ceil(n/i) overwrites the grid, so the last one
// kept is the pair closest to square: for 12 the pairs 12x1, 6x2 and 4x3 are kept in turn and 4x3
// is returned.
QuiltGrid QuiltViewModel::proposeGrid(int n) {
    QuiltGrid grid{1, n};
    for (int i = n; i >= 2; --i) {
        const int d = n / i + (n % i != 0 ? 1 : 0);
        if (i * d == n && i >= d)
            grid = {i, d};
    }
    // Only an n x 1 pair was found: 7 becomes ceil(sqrt 7) = 3 rows and ceil(7/3) = 3 columns,
    // while 2 stays 2x1.
    if (grid.cols == 1) {
        grid.rows = static_cast<int>(std::ceil(std::sqrt(double(n))));
        grid.cols = static_cast<int>(std::ceil(float(n) / float(grid.rows)));
    }
    return grid;
}

void QuiltViewModel::reset() {
    // With no image list or an empty one nothing is replaced, so the previous proposal stays.
    if (!m_images || m_images->isEmpty())
        return;
    QList<QString> files;
    for (const std::shared_ptr<FileData>& file : *m_images) {
        if (file && file->isEnabled())
            files.append(file->filePath());
    }
    const QuiltGrid grid = proposeGrid(int(files.size()));

    // The block takes the first image that will be in the quilt, so that a disabled image
    // of another size does not set the blocks of the others.
    QString blockWidth;
    QString blockHeight;
    if (!files.isEmpty()) {
        const QImage block = ImageUtils::loadImage(files.first(), MAX_BLOCK_SIZE, Qt::KeepAspectRatio);
        if (!block.isNull()) {
            blockWidth = QString::number(block.width());
            blockHeight = QString::number(block.height());
        }
    }

    // Everything is assigned together after the image is loaded; a block that cannot be loaded
    // leaves the size empty, which the validator reports as mandatory.
    m_files = files;
    m_rows = grid.rows;
    m_cols = grid.cols;
    m_blockWidth = blockWidth;
    m_blockHeight = blockHeight;
}

} // namespace tavrimond
