// Checks a quilt before it is exported: at least one enabled image, a block size of 20 to
// 1200 pixels per side, and a total image of at most 144000 pixels per side.
#pragma once

#include "data/PrintLimits.h"
#include "data/Validator.h"
#include "tavrimond/gui/forms/QuiltViewModel.h"

#include <QObject>

#include <memory>

namespace tavrimond {

class QuiltViewModelValidator : public QObject, public Validator {
    Q_OBJECT

public:
    static constexpr int MIN_BLOCK_SIZE = 20;
    static constexpr int MAX_TOTAL_SIZE = PrintLimits::MAX_IMAGE_PIXELS;

    explicit QuiltViewModelValidator(const std::shared_ptr<QuiltViewModel>& model, QObject* parent = nullptr);

    void validate() override;

private:
    // Adds at most one message for a block side; true when the side is usable.
    bool checkBlockSide(const QString& text, const QString& mandatory, const QString& notANumber,
                        const QString& outOfRange);

    std::shared_ptr<QuiltViewModel> m_model;
};

} // namespace tavrimond
