// Status display shared by the one- and two-bar progress forms.
#include "common/gui/ProgressBarStatus.h"

#include <QProgressBar>

namespace tavrimond {

void ProgressBarStatus::show(QProgressBar* bar, const Status& status) {
    bar->setRange(0, 100);
    bar->setFormat(status.getMessage());
    bar->setValue(status.getValue());
}

} // namespace tavrimond
