// Turns the print, image and file records of a project into the description of one interlacing
// job. A plain function of its inputs, so the mapping is tested without a window.
#pragma once

#include "data/ProjectData.h"
#include "interlacer/InterlacerWorkerPayload.h"

#include <QString>

namespace tavrimond {

class InterlacerPayloadBuilder {
public:
    // keepHeight is the setting "interlacerToKeepHeight": the job stretches the image unless
    // it is set. Only enabled files take part, in list order.
    static InterlacerWorkerPayload::Data build(const ProjectData& project, const QString& outputFile,
                                               bool keepHeight);
};

} // namespace tavrimond
