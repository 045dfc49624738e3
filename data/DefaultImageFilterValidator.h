// Checks the print size that the print-page preview needs, once there are images to show.
#pragma once

#include "data/PrintData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class DefaultImageFilterValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit DefaultImageFilterValidator(QObject* parent = nullptr);

    void setModel(std::shared_ptr<PrintData> model);
    void validate() override;

private:
    std::shared_ptr<PrintData> m_model;
};

} // namespace tavrimond
