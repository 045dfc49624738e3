// Print settings of a project: lens pitches, printer resolutions, print size and margins
// (inches), lens orientation, the grid of interlacing windows and the image sequence.
#pragma once

#include "data/ImageData.h"
#include "data/LensOrientationData.h"
#include "data/MarginsPositionData.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Holds one project's print settings as a QObject. The numeric values are kept as the text they
// were given in, the two lens and margin choices as enum-like values, and the image settings in a
// shared object that other holders may also keep.
class PrintData : public QObject {
    Q_OBJECT

public:
    explicit PrintData(QObject* parent = nullptr);

    QString opticalPitch() const { return m_opticalPitch; }
    QString mechanicalPitch() const { return m_mechanicalPitch; }
    QString width() const { return m_width; }
    QString height() const { return m_height; }
    QString horizontalResolution() const { return m_horizontalResolution; }
    QString verticalResolution() const { return m_verticalResolution; }
    QString marginWidth() const { return m_marginWidth; }
    QString marginHeight() const { return m_marginHeight; }
    MarginsPositionData marginsPosition() const { return m_marginsPosition; }
    // ProjectData connects to lensOrientationChanged on every print it attaches, so changing this
    // value can reset the simulation's rendering types.
    LensOrientationData lensOrientation() const { return m_lensOrientation; }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    void setOpticalPitch(const QString& value);
    void setMechanicalPitch(const QString& value);
    void setWidth(const QString& value);
    void setHeight(const QString& value);
    void setHorizontalResolution(const QString& value);
    void setVerticalResolution(const QString& value);
    void setMarginWidth(const QString& value);
    void setMarginHeight(const QString& value);
    void setMarginsPosition(const MarginsPositionData& value);
    void setLensOrientation(const LensOrientationData& value);
    void setRows(int value);
    void setCols(int value);

    // May be null. PrintDataSerializer::marshal dereferences it, so an image must be attached
    // before this record is written.
    std::shared_ptr<ImageData> image() const { return m_image; }

    // Attach image settings (the project-file reader does so) and forward their saveRequest.
    void setImage(const std::shared_ptr<ImageData>& image);

signals:
    // ProjectData forwards this signal from the attached print, and it clears the project's saved
    // flag there.
    void saveRequest();
    void opticalPitchChanged();
    void mechanicalPitchChanged();
    void angleOfViewChanged();
    void interlacingDistanceChanged();
    void widthChanged();
    void heightChanged();
    void horizontalResolutionChanged();
    void verticalResolutionChanged();
    void marginWidthChanged();
    void marginHeightChanged();
    void marginsPositionChanged();
    void lensOrientationChanged();
    void rowsChanged();
    void colsChanged();
    void dataChanged();
    void layoutChanged();

private:
    // Numeric settings are stored as QString, so an empty or non-numeric value can be held here.
    // PrintLimits works on doubles instead.
    QString m_opticalPitch;
    QString m_mechanicalPitch;
    QString m_width;
    QString m_height;
    QString m_horizontalResolution;
    QString m_verticalResolution;
    QString m_marginWidth;
    QString m_marginHeight;
    // These defaults stay whenever the project file lacks the key, because unmarshal only calls a
    // setter for a value it could read.
    MarginsPositionData m_marginsPosition{MarginsPositionData::INSIDE};
    LensOrientationData m_lensOrientation{LensOrientationData::VERTICAL};
    // The window grid starts at one row by one column.
    int m_rows{1};
    int m_cols{1};
    // PrintDataSerializer::unmarshal sets this only when the print element has an "image" child.
    std::shared_ptr<ImageData> m_image;
};

} // namespace tavrimond
