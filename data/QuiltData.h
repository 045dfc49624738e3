// Quilt settings: whether the views fill the grid from the top row or the bottom row.
#pragma once

#include "data/QuiltLayout.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class QuiltData : public QObject {
    Q_OBJECT

public:
    explicit QuiltData(QObject* parent = nullptr);

    QuiltLayout layout() const { return m_layout; }

    void setLayout(const QuiltLayout& value);

signals:
    void layoutChanged();
    void saveRequest();

private:
    QuiltLayout m_layout{QuiltLayout::BOTTOM_UP};
};

} // namespace tavrimond
