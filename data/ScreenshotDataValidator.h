// Checks the pixel size of a simulation screenshot.
#pragma once

#include "data/ScreenshotData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class ScreenshotDataValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit ScreenshotDataValidator(std::shared_ptr<ScreenshotData> model, QObject* parent = nullptr);

    void validate() override;

private:
    std::shared_ptr<ScreenshotData> m_model;
};

} // namespace tavrimond
