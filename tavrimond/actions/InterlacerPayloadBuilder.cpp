// Project records to interlacing job.
#include "tavrimond/actions/InterlacerPayloadBuilder.h"

#include "data/LayoutUtils.h"

namespace tavrimond {

InterlacerWorkerPayload::Data InterlacerPayloadBuilder::build(const ProjectData& project, const QString& outputFile,
                                                              bool keepHeight) {
    const PrintData& print = *project.print();
    const ImageData& image = *print.image();
    // One conversion of the print record supplies both the total size and the margins used below.
    const PageLayout layout = LayoutUtils::convert(print);

    InterlacerWorkerPayload::Data data;
    // Null and disabled entries are skipped, so inputFiles can be shorter than the sequence, or
    // empty.
    for (const auto& file : *image.files()) {
        if (file && file->isEnabled())
            data.inputFiles << file->filePath();
    }
    data.outputFile = outputFile;
    const double opticalPitch = print.opticalPitch().toDouble();
    // The cell size is the reciprocal of the optical pitch: an optical pitch of 50 gives a cell
    // size of 0.02.
    data.cellSize = 1.0 / opticalPitch;
    // Columns are placed a mechanical pitch apart; a single column has no use for it.
    if (print.cols() > 1 && opticalPitch > 0)
        data.lensSize = 1.0 / print.mechanicalPitch().toDouble();
    data.horizontalResolution = print.horizontalResolution().toDouble();
    data.verticalResolution = print.verticalResolution().toDouble();
    data.totalWidth = layout.getTotalWidth();
    data.totalHeight = layout.getTotalHeight();
    // The job counts orientations the other way round from the enumeration's ids.
    data.lensOrientation = print.lensOrientation() == LensOrientationData::VERTICAL ? 0 : 1;
    data.rows = static_cast<std::uint8_t>(print.rows());
    data.cols = static_cast<std::uint8_t>(print.cols());
    data.stretchEnabled = !keepHeight;
    data.requestedMarginWidth = layout.getMarginWidth();
    data.requestedMarginHeight = layout.getMarginHeight();
    data.transitionWeight = image.transitionCurveWeight().toDouble();
    // SMOOTH maps to 0 and any other transition type to 1.
    data.transitionType = image.transitionCurveType() == TransitionType::SMOOTH ? 0 : 1;
    // Auto-blend and the number of side images to blend are copied as they stand; the count is
    // narrowed to 16 bits.
    data.autoBlendEnabled = image.autoBlend();
    data.sideImagesToBlend = static_cast<std::uint16_t>(image.sideImagesToBlend());
    return data;
}

} // namespace tavrimond
