// The list under the anaglyph preview: instead of one current image it keeps two chosen
// images, the left and the right one of the pair. A click on an item's left half chooses the
// left image, on its right half the right image.
#pragma once

#include "tavrimond/gui/imagelist/AbstractImageListView.h"

#include <QPersistentModelIndex>

namespace tavrimond {

class AnaglyphListView : public AbstractImageListView {
    Q_OBJECT
public:
    explicit AnaglyphListView(QWidget* parent = nullptr);
    ~AnaglyphListView() override;

    // Binds the model and chooses its first row for both sides.
    void setModel(ImageListViewModel* model);

    bool isLeftIndex(const QModelIndex& index) const;
    bool isRightIndex(const QModelIndex& index) const;
    bool isLeftIndexMouseOver(const QModelIndex& index) const;
    bool isRightIndexMouseOver(const QModelIndex& index) const;
    QModelIndex leftIndex() const { return m_leftIndex; }
    QModelIndex rightIndex() const { return m_rightIndex; }

    void emitLeftIndexChanged(const QModelIndex& current);
    void emitRightIndexChanged(const QModelIndex& current);

    enum Side { NO_SIDE = 0, LEFT_SIDE = 1, RIGHT_SIDE = 2 };
    // The half of the item under p (viewport coordinates) that p lies on.
    Side sideAt(const QPoint& p) const;

signals:
    // The new choice of a side, possibly invalid. After rows were removed, inserted or moved
    // a side whose row number changed is reported again with its current row.
    void leftIndexChanged(const QModelIndex& current);
    void rightIndexChanged(const QModelIndex& current);

public slots:
    // An invalid index is ignored.
    void setLeftIndex(const QModelIndex& index);
    void setRightIndex(const QModelIndex& index);
    void updateScrollbarsHighlight() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void choose(Side side, const QModelIndex& index);
    void reportShiftedChoices();

    QPersistentModelIndex m_leftIndex;
    QPersistentModelIndex m_rightIndex;
    QModelIndex mouseOverIndex;
    int mouseOverSide = NO_SIDE;
    int lastPressSide = NO_SIDE;
    // Rows last reported to the listeners, to report a choice again once its row shifted.
    int reportedLeftRow = -1;
    int reportedRightRow = -1;
    QList<QMetaObject::Connection> shiftConnections;
};

} // namespace tavrimond
