// Tool button that returns the thumbnail preview to the plain source image; checked at start.
#pragma once

#include <QAction>

namespace tavrimond {

class OriginalViewToggleAction : public QAction {
    Q_OBJECT
public:
    explicit OriginalViewToggleAction(QObject* parent = nullptr);
};

} // namespace tavrimond
