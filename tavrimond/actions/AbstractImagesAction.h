// Base of "Load images..." and "Add images...": the shared dialog that picks the source images,
// with a "Load in reverse order" check box.
#pragma once

#include "data/Observer.h"
#include "data/PrintData.h"

#include <QAction>
#include <QStringList>

#include <memory>

namespace tavrimond {

class AbstractImagesAction : public QAction, public Observer<PrintData> {
    Q_OBJECT
public:
    // The names the dialog offers and keeps.
    static inline const QString IMAGE_FILTER = QStringLiteral("Images (*.jpg *.jpeg *.png *.tif *.tiff)");

    explicit AbstractImagesAction(QWidget* parent = nullptr);

protected:
    // The picked images in their final order (reversed when the box was checked); empty when
    // the dialog was cancelled or nothing usable was picked. Picked names that are not regular
    // files are left out and named, with the reason, in one warning box.
    QStringList selectImages();

    // Appends one new source image per path to the sequence, in order.
    static void appendImages(FilesData& files, const QStringList& paths);

private:
    // The regular files of the paths, in order; the others are named in one warning box.
    QStringList keepRegularFiles(const QStringList& paths);
};

} // namespace tavrimond
