// Paints the items of the thumbnail list: hover and selection backgrounds, the thumbnail,
// the disabled look, the focus frame and, on top, the hover buttons.
#pragma once

#include "tavrimond/gui/imagelist/AbstractThumbDelegate.h"

namespace tavrimond {

class ThumbListView;

class ThumbDelegate : public AbstractThumbDelegate {
public:
    explicit ThumbDelegate(ThumbListView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ThumbListView* view;
};

} // namespace tavrimond
