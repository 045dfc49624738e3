// Event filter for a list view's viewport that shows the tooltip of the item under the mouse,
// kept while the mouse stays inside that item.
#pragma once

#include <QObject>

namespace tavrimond {

class ListViewTooltip : public QObject {
    Q_OBJECT
public:
    explicit ListViewTooltip(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavrimond
