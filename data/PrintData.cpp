// Setters of PrintData: each stores a differing value, then emits its signal and saveRequest.
#include "data/PrintData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

// Each record starts with its own empty image. It goes through setImage rather than a plain
// assignment, so the image's saveRequest is forwarded from the outset.
PrintData::PrintData(QObject* parent) : QObject(parent) {
    setImage(std::make_shared<ImageData>());
}

void PrintData::setOpticalPitch(const QString& value) {
    RecordSetter::set(this, m_opticalPitch, value, &PrintData::opticalPitchChanged);
}

void PrintData::setMechanicalPitch(const QString& value) {
    RecordSetter::set(this, m_mechanicalPitch, value, &PrintData::mechanicalPitchChanged);
}

void PrintData::setWidth(const QString& value) {
    RecordSetter::set(this, m_width, value, &PrintData::widthChanged);
}

void PrintData::setHeight(const QString& value) {
    RecordSetter::set(this, m_height, value, &PrintData::heightChanged);
}

void PrintData::setHorizontalResolution(const QString& value) {
    RecordSetter::set(this, m_horizontalResolution, value, &PrintData::horizontalResolutionChanged);
}

void PrintData::setVerticalResolution(const QString& value) {
    RecordSetter::set(this, m_verticalResolution, value, &PrintData::verticalResolutionChanged);
}

void PrintData::setMarginWidth(const QString& value) {
    RecordSetter::set(this, m_marginWidth, value, &PrintData::marginWidthChanged);
}

void PrintData::setMarginHeight(const QString& value) {
    RecordSetter::set(this, m_marginHeight, value, &PrintData::marginHeightChanged);
}

void PrintData::setMarginsPosition(const MarginsPositionData& value) {
    RecordSetter::set(this, m_marginsPosition, value, &PrintData::marginsPositionChanged);
}

void PrintData::setLensOrientation(const LensOrientationData& value) {
    RecordSetter::set(this, m_lensOrientation, value, &PrintData::lensOrientationChanged);
}

// Rows and cols are plain ints. InterlacingValidator declares the grid range 1 to 10, but this
// setter stores any value.
void PrintData::setRows(int value) {
    RecordSetter::set(this, m_rows, value, &PrintData::rowsChanged);
}

void PrintData::setCols(int value) {
    RecordSetter::set(this, m_cols, value, &PrintData::colsChanged);
}

void PrintData::setImage(const std::shared_ptr<ImageData>& image) {
    // Setting the same shared pointer again returns early, so the connection is not made twice and
    // one edit does not forward saveRequest twice.
    if (m_image == image)
        return;
    // The replaced child may live on in a panel; its edits must no longer mark the project.
    if (m_image)
        disconnect(m_image.get(), &ImageData::saveRequest, this, &PrintData::saveRequest);
    // The new pointer is stored before connecting, which keeps m_image and the connection in step.
    // A null image is accepted and leaves nothing connected.
    m_image = image;
    if (m_image)
        connect(m_image.get(), &ImageData::saveRequest, this, &PrintData::saveRequest);
}

} // namespace tavrimond
