// Stands in for a tab or side panel whose widget is not part of this build, so the window keeps
// its layout and tells the user what is missing instead of showing an empty area.
#pragma once

#include <QFrame>

namespace tavrimond {

class PlaceholderWidget : public QFrame {
    Q_OBJECT
public:
    PlaceholderWidget(const QString& title, const QString& text, QWidget* parent = nullptr);
};

} // namespace tavrimond
