// "Mechanical pitch test...".
#include "tavrimond/actions/MechanicalPitchTestAction.h"

#include "interlacer/MechanicalPitchTestWorker.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/actions/PitchTestPayloadBuilder.h"
#include "tavrimond/gui/forms/MechanicalPitchTestWidget.h"

#include <QDialog>

namespace tavrimond {

// The shared pitch-test base receives the icon name, menu text and status tip; this class supplies
// only the parameter form and the worker.
MechanicalPitchTestAction::MechanicalPitchTestAction(QWidget* parent)
    : AbstractPitchTestAction(parent, QStringLiteral("mechanical-pitch-test"), tr("Mechanical pitch test..."),
                              tr("Open mechanical pitch test dialog")) {}

void MechanicalPitchTestAction::setModel(const std::shared_ptr<MechanicalPitchTestData>& newModel) {
    model = newModel;
}

// The form writes edits into the shared model itself. The return value is true only when the
// dialog is accepted.
bool MechanicalPitchTestAction::collectData() {
    auto* form = new MechanicalPitchTestWidget();
    form->setModel(model);
    return FormDialogs::exec(form, this, tr("Mechanical pitch test")) == QDialog::Accepted;
}

// Dereferences the model, so hasModel must hold. The worker is built from the model as it stands
// after the form's edits, and a newly allocated worker is returned.
ChartJobWorker* MechanicalPitchTestAction::createWorker(const QString& outputFile) const {
    return new MechanicalPitchTestWorker(MechanicalPitchTestWorkerPayload(PitchTestPayloadBuilder::mechanical(*model, outputFile)));
}

} // namespace tavrimond
