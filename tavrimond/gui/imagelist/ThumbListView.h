// The thumbnail list of the "Image" tab: keeps one current item while the list has rows,
// reports it, and marks its position on the scroll bar.
#pragma once

#include "tavrimond/gui/imagelist/AbstractImageListView.h"

namespace tavrimond {

class ThumbListView : public AbstractImageListView {
    Q_OBJECT
public:
    explicit ThumbListView(QWidget* parent = nullptr);
    ~ThumbListView() override;

    // Binds the model and makes row 0 current when there is one.
    void setModel(ImageListViewModel* model);
    // The rows whose items the viewport shows now, ascending.
    QList<int> getVisibleIndices() const;

signals:
    void indexChanged(const QModelIndex& index);

public slots:
    void updateScrollbarsHighlight() override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

} // namespace tavrimond
