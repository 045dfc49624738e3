// Sequence counts in the status area.
#include "tavrimond/gui/imagelist/SequenceInfoWidget.h"

namespace tavrimond {

SequenceInfoWidget::SequenceInfoWidget(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void SequenceInfoWidget::setModel(const std::shared_ptr<FilesData>& newFiles) {
    // The previous list's connections are dropped first, so that list's signals no longer refresh
    // this label.
    for (const QMetaObject::Connection& connection : listConnections)
        disconnect(connection);
    listConnections.clear();
    files = newFiles;
    // The text is rebuilt before the null check, so with no model it reads "Images 0 / used 0 /
    // selected N".
    update();
    if (!files)
        return;
    // Reordering and reversing change no count: they are not followed.
    const auto refresh = [this] { update(); };
    listConnections = {
        connect(files.get(), &FilesData::dataChanged, this, refresh),
        connect(files.get(), &FilesData::endInsert, this, refresh),
        connect(files.get(), &FilesData::endRemove, this, refresh),
    };
}

void SequenceInfoWidget::setFileName(const QString& fileName) {
    this->fileName = fileName;
    // Each setter rebuilds the text at once.
    update();
}

void SequenceInfoWidget::setSelectedCount(int count) {
    selectedCount = count;
    update();
}

void SequenceInfoWidget::update() {
    const qsizetype size = files ? files->size() : 0;
    // Used is every image minus the disabled ones: 10 images with 3 disabled gives "used 7".
    const qsizetype used = files ? size - files->getTotalDisabledImages() : 0;
    QString text = tr("Images %1 / used %2 / selected %3").arg(size).arg(used).arg(selectedCount);
    if (!fileName.isEmpty())
        text += QStringLiteral(" / %1").arg(fileName);
    setText(text);
}

} // namespace tavrimond
