// Checks every print value that interlacing needs before the job starts, including the
// pixel limit of the interlaced image.
#pragma once

#include "data/ProjectData.h"
#include "data/Validator.h"
#include "data/PrintLimits.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class InterlacingValidator : public QObject, public Validator {
    Q_OBJECT

public:
    // Largest width or height of an interlaced image, in pixels.
    static constexpr int MAX_IMAGE_PIXELS = PrintLimits::MAX_IMAGE_PIXELS;
    // Rows and columns of the grid of interlacing windows.
    static constexpr int MIN_GRID = 1;
    static constexpr int MAX_GRID = 10;

    explicit InterlacingValidator(std::shared_ptr<ProjectData> model, QObject* parent = nullptr);

    void validate() override;

private:
    void checkMargins(const PrintData& print, bool widthValid, bool heightValid);
    void checkImageSize(const PrintData& print);

    std::shared_ptr<ProjectData> m_model;
};

} // namespace tavrimond
