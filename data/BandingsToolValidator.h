// Checks the print values that the banding overlay needs: pitch, device resolution and the
// print size across the lenses.
#pragma once

#include "data/PrintData.h"
#include "data/Validator.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class BandingsToolValidator : public QObject, public Validator {
    Q_OBJECT

public:
    explicit BandingsToolValidator(QObject* parent = nullptr);

    void setModel(std::shared_ptr<PrintData> model);
    void validate() override;

private:
    std::shared_ptr<PrintData> m_model;
};

} // namespace tavrimond
