// A transform applied to a preview's image before it is shown, and whether it can run with the
// current project data (when it cannot, the image widget shows its messages instead).
#pragma once

#include "data/ValidationErrors.h"

#include <QImage>
#include <QObject>

namespace tavrimond {

class ImageFilter : public QObject {
    Q_OBJECT

public:
    explicit ImageFilter(QObject* parent = nullptr);

    // The image to display for the source image; a null image means nothing to show.
    virtual QImage transform(const QImage& image) = 0;
    virtual bool isValid() const = 0;
    virtual ValidationErrors getErrors() const = 0;

signals:
    // The filter's parameters changed: whoever shows a transformed image must transform again.
    void filterUpdated();
};

} // namespace tavrimond
