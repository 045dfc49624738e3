// "Optical pitch test...".
#include "tavrimond/actions/OpticalPitchTestAction.h"

#include "interlacer/OpticalPitchTestWorker.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/actions/PitchTestPayloadBuilder.h"
#include "tavrimond/gui/forms/OpticalPitchTestWidget.h"

#include <QDialog>

namespace tavrimond {

// Passes the optical icon name, menu text and status tip to the shared pitch-test base; this class
// adds only the form and the worker.
OpticalPitchTestAction::OpticalPitchTestAction(QWidget* parent)
    : AbstractPitchTestAction(parent, QStringLiteral("optical-pitch-test"), tr("Optical pitch test..."),
                              tr("Open optical pitch test dialog")) {}

void OpticalPitchTestAction::setModel(const std::shared_ptr<OpticalPitchTestData>& newModel) {
    model = newModel;
}

// The optical form edits the shared model in place. Only an accepted dialog returns true.
bool OpticalPitchTestAction::collectData() {
    auto* form = new OpticalPitchTestWidget();
    form->setModel(model);
    return FormDialogs::exec(form, this, tr("Optical pitch test")) == QDialog::Accepted;
}

ChartJobWorker* OpticalPitchTestAction::createWorker(const QString& outputFile) const {
    // Needs a model, as hasModel reports, because it is dereferenced. The payload is built from
    // the model's current values and the chosen output file.
    return new OpticalPitchTestWorker(OpticalPitchTestWorkerPayload(PitchTestPayloadBuilder::optical(*model, outputFile)));
}

} // namespace tavrimond
