// How a progress bar shows one job status: the message is its whole text, the value its fill.
#pragma once

#include "common/Status.h"

class QProgressBar;

namespace tavrimond {

namespace ProgressBarStatus {
// Range 0-100 first so the bar never falls into busy mode; a value above 100 is ignored by
// the bar and leaves its fill unchanged.
void show(QProgressBar* bar, const Status& status);
}

} // namespace tavrimond
