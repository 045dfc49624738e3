// "About": the product information dialog.
#pragma once

#include <QAction>

namespace tavrimond {

class AboutAction : public QAction {
    Q_OBJECT
public:
    explicit AboutAction(QWidget* parent = nullptr);

    // Builds a new dialog at each call and runs it modally.
    void execute();
};

} // namespace tavrimond
