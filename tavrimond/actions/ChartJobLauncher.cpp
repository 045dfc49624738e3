// Chart and quilt jobs from the window.
#include "tavrimond/actions/ChartJobLauncher.h"

#include "tavrimond/actions/ActionUtils.h"

namespace tavrimond {

void ChartJobLauncher::showError(QWidget* parent, const QString& message) {
    ActionUtils::showError(parent, message);
}

} // namespace tavrimond
