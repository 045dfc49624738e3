// Quilt checks with the messages shown by the quilt form.
#include "tavrimond/gui/forms/QuiltViewModelValidator.h"

namespace tavrimond {

QuiltViewModelValidator::QuiltViewModelValidator(const std::shared_ptr<QuiltViewModel>& model, QObject* parent)
    : QObject(parent), m_model(model) {}

// Checks in order and stops at the first failure: empty, not a base-10 unsigned number, then
// outside MIN_BLOCK_SIZE to MAX_BLOCK_SIZE inclusive; "15" gives the range message and "1200"
// passes.
bool QuiltViewModelValidator::checkBlockSide(const QString& text, const QString& mandatory,
                                             const QString& notANumber, const QString& outOfRange) {
    if (text.isEmpty()) {
        errors.append(mandatory);
        return false;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok) {
        errors.append(notANumber);
        return false;
    }
    if (value < uint(MIN_BLOCK_SIZE) || value > uint(QuiltViewModel::MAX_BLOCK_SIZE)) {
        errors.append(outOfRange);
        return false;
    }
    return true;
}

void QuiltViewModelValidator::validate() {
    if (!m_model)
        return;
    // Messages of an earlier run are dropped, so only the current state is reported.
    errors.clear();

    // A quilt of no view is no image at all; block messages would only confuse.
    if (m_model->files().isEmpty()) {
        errors.append(tr("No image is enabled: enable at least one image to make a quilt."));
        return;
    }

    // Both sides are checked even when the width fails, so the user sees both messages at once.
    checkBlockSide(m_model->blockWidth(), tr("Block width is mandatory."), tr("Block width is not a number."),
                   tr("Block width must be between 20 and 1200 pixels."));
    checkBlockSide(m_model->blockHeight(), tr("Block height is mandatory."), tr("Block height is not a number."),
                   tr("Block height must be between 20 and 1200 pixels."));
    // Totals are only worked out once both sides parsed and lie in range.
    if (!errors.isEmpty())
        return;

    // The product is taken in 64 bits so that a large column count times a block side cannot
    // overflow an int before it is compared.
    const qint64 totalWidth = qint64(m_model->cols()) * m_model->blockWidth().toUInt();
    const qint64 totalHeight = qint64(m_model->rows()) * m_model->blockHeight().toUInt();
    if (totalWidth > MAX_TOTAL_SIZE)
        errors.append(tr("Total image width cannot exceed %1 pixels.").arg(MAX_TOTAL_SIZE));
    if (totalHeight > MAX_TOTAL_SIZE)
        errors.append(tr("Total image height cannot exceed %1 pixels.").arg(MAX_TOTAL_SIZE));
}

} // namespace tavrimond
