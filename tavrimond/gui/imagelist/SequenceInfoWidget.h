// One-line label of the window's status area: how many images the sequence has, how many
// take part, how many are selected, and the file under the mouse.
#pragma once

#include "data/FilesData.h"
#include "data/Observer.h"

#include <QLabel>
#include <memory>

namespace tavrimond {

class SequenceInfoWidget : public QLabel, public Observer<FilesData> {
    Q_OBJECT
public:
    explicit SequenceInfoWidget(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<FilesData>& files) override;
    void setFileName(const QString& fileName);
    void setSelectedCount(int count);
    // Rebuilds the text ("Images %1 / used %2 / selected %3", then " / " and the file name).
    void update();

private:
    std::shared_ptr<FilesData> files;
    QString fileName;
    int selectedCount = 0;
    QList<QMetaObject::Connection> listConnections;
};

} // namespace tavrimond
