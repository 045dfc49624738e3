// Paints the items of the anaglyph list: the chosen left image's left half in cyan, the
// chosen right image's right half in red (faintly for the half under the mouse), then the
// thumbnail and the disabled look. Anaglyph items have no buttons.
#pragma once

#include "tavrimond/gui/imagelist/AbstractDelegate.h"

namespace tavrimond {

class AnaglyphListView;

class AnaglyphDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    AnaglyphDelegate(AnaglyphListView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AnaglyphListView* view;
};

} // namespace tavrimond
