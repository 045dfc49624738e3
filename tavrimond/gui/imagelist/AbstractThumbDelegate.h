// Delegate base of the thumbnail list: three small buttons on the item under the mouse
// (enable or disable the image, duplicate it, delete it) and the handling of their clicks.
#pragma once

#include "tavrimond/gui/imagelist/AbstractDelegate.h"

namespace tavrimond {

class ImageListViewModel;

class AbstractThumbDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    // Theme icon names, also the pixmap-cache keys of the rendered buttons.
    static const QString DISABLE_ACTION_ICON_NAME;
    static const QString ENABLE_ACTION_ICON_NAME;
    static const QString ADD_ACTION_ICON_NAME;
    static const QString DELETE_ACTION_ICON_NAME;

    // Where a 22 x 22 button square sits on the item (outer) and its image area (inner).
    enum Alignment {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        OUTER_TOP_LEFT = 4,
        OUTER_TOP_RIGHT = 5,
        OUTER_BOTTOM_LEFT = 6,
        OUTER_BOTTOM_RIGHT = 7,
    };

    explicit AbstractThumbDelegate(QObject* parent = nullptr);

    QRect rect(const QRect& outer, const QRect& inner, Alignment alignment) const;

    // The three button squares of an item: toggle, duplicate, delete.
    QRect toggleRect(const QRect& item, int thumbSize) const;
    QRect duplicateRect(const QRect& item, int thumbSize) const;
    QRect deleteRect(const QRect& item, int thumbSize) const;

    // Paints the buttons on the item under the mouse.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A release on a button toggles, duplicates or (after asking) deletes the item; a press on
    // the toggle or duplicate button is consumed so it neither selects nor moves the current item.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static QPixmap buttonPixmap(const QString& iconName);
};

} // namespace tavrimond
