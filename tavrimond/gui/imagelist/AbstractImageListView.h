// The one-row source-image list: marked scroll bars, the sequence actions for the panel's
// menus, drag-and-drop reordering of the selection with its own drop indicator, the Delete
// key, and the item under the mouse.
#pragma once

#include "tavrimond/gui/widgets/MarkedScrollBar.h"

#include <QAction>
#include <QListView>

namespace tavrimond {

class AbstractDelegate;
class ImageListViewModel;

class AbstractImageListView : public QListView {
    Q_OBJECT
public:
    explicit AbstractImageListView(QWidget* parent = nullptr);
    ~AbstractImageListView() override;

    void setModel(ImageListViewModel* model);
    ImageListViewModel* model() const;

    // Stores the delegate (not owned) and sets it on the view.
    void setItemDelegate(AbstractDelegate* delegate);

    MarkedScrollBar* horizontalScrollBar() const;
    MarkedScrollBar* verticalScrollBar() const;

    QAction* reverseAction() const { return m_reverseAction; }
    QAction* trimAction() const { return m_trimAction; }
    QAction* extendAction() const { return m_extendAction; }
    QAction* enableAllAction() const { return m_enableAllAction; }
    QAction* disableAllAction() const { return m_disableAllAction; }
    QAction* enableAction() const { return m_enableSelectedAction; }
    QAction* enableSelectedAction() const { return m_enableSelectedAction; }
    QAction* disableSelectedAction() const { return m_disableSelectedAction; }
    QAction* deleteSelectedAction() const { return m_deleteSelectedAction; }
    QAction* deleteAllAction() const { return m_deleteAllAction; }
    QAction* disableOddImagesAction() const { return m_disableOddImagesAction; }
    QAction* disableEvenImagesAction() const { return m_disableEvenImagesAction; }

    void enableSelectedItems(bool enabled);
    void moveSelectedItemsBefore(int position);
    void removeSelectedItems();
    // Where a drop at p (viewport coordinates) puts the selection: before the item under p
    // when p is on its left half, after it on its right half; past the last item, the end.
    int dropPosition(const QPoint& p) const;
    // The x of the drop indicator for a drop at p.
    int dropIndicatorX(const QPoint& p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The item under the mouse; invalid when the mouse enters or leaves the view, and when the
    // items are removed, moved or replaced under it (until the mouse moves again).
    void mouseHoverIndexChanged(const QModelIndex& index);

public slots:
    virtual void updateScrollbarsHighlight();

protected:
    void forgetHover();
    // Delete, enable and disable "selected images" apply when something selected can take them.
    void updateSelectionActions();
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;

    QList<int> selectedRows() const;

private:
    QAction* makeAction(const QString& iconName, const QString& text);
    // The item that decides a drop at p, and whether p lies on its right half. Past the last
    // item: the last item and true.
    std::pair<int, bool> dropTarget(const QPoint& p) const;

    QAction* m_reverseAction;
    QAction* m_trimAction;
    QAction* m_extendAction;
    QAction* m_enableAllAction;
    QAction* m_disableAllAction;
    QAction* m_enableSelectedAction;
    QAction* m_disableSelectedAction;
    QAction* m_deleteSelectedAction;
    QAction* m_deleteAllAction;
    QAction* m_disableOddImagesAction;
    QAction* m_disableEvenImagesAction;
    MarkedScrollBar* m_horizontalBar;
    MarkedScrollBar* m_verticalBar;
    AbstractDelegate* itemDelegate = nullptr;
    QPoint dropPoint;
    bool dragInProgress = false;
    QList<QMetaObject::Connection> modelConnections;
};

} // namespace tavrimond
