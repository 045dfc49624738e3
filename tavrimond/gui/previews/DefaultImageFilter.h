// Turns a preview image into a picture of the printed page: a white page with the print's
// proportions (margins included) whose content area holds the image repeated in the print's
// grid of rows and columns. Follows the print settings and asks its previews to transform again
// whenever the page or the grid changes.
#pragma once

#include "data/DefaultImageFilterValidator.h"
#include "data/Observer.h"
#include "data/PrintData.h"
#include "tavrimond/gui/previews/ImageFilter.h"

#include <memory>

namespace tavrimond {

class DefaultImageFilter : public ImageFilter, public Observer<PrintData> {
    Q_OBJECT

public:
    explicit DefaultImageFilter(QObject* parent = nullptr);

    QImage transform(const QImage& image) override;
    bool isValid() const override;
    // The validator's messages under the title "Preview requirements".
    ValidationErrors getErrors() const override;
    void setModel(const std::shared_ptr<PrintData>& value) override;

    // Validates again and tells the previews to transform again.
    void update();
    // One copy of the image instead of the print's grid.
    void setSingleCellMode(bool value);
    bool isSingleCellMode() const { return singleCellMode; }

private:
    std::shared_ptr<PrintData> model;
    DefaultImageFilterValidator validator;
    bool singleCellMode = false;
};

} // namespace tavrimond
