// The project document: owns its eight sections, forwards every saveRequest and knows whether
// it has changed since it was created, loaded or saved.
#pragma once

#include "data/BokehData.h"
#include "data/DepthOfFieldData.h"
#include "data/MechanicalPitchTestData.h"
#include "data/OpticalPitchTestData.h"
#include "data/PrintData.h"
#include "data/QuiltData.h"
#include "data/SimulationData.h"
#include "data/StereoBaseData.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Owns the project's sections through shared pointers. It forwards each section's saveRequest as
// its own and tracks the saved flag.
class ProjectData : public QObject {
    Q_OBJECT

public:
    // The project has no parent object. Every section starts as a default-constructed one.
    ProjectData();

    // The constructor leaves the creation time invalid. Such a value is written as an empty
    // attribute, and an empty attribute is skipped when read.
    QDateTime creationDateTime() const { return m_creationDateTime; }
    void setCreationDateTime(const QDateTime& creationDateTime) { m_creationDateTime = creationDateTime; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The flag starts true and any forwarded saveRequest clears it. Only setSaved sets it back to
    // true.
    bool saved() const { return m_saved; }
    void setSaved(bool saved) { m_saved = saved; }

    // The getters are non-null after construction unless a setter was given null.
    // ProjectDataSerializer::marshal dereferences every one of them.
    std::shared_ptr<PrintData> print() const { return m_print; }
    std::shared_ptr<OpticalPitchTestData> opticalPitchTest() const { return m_opticalPitchTest; }
    std::shared_ptr<MechanicalPitchTestData> mechanicalPitchTest() const { return m_mechanicalPitchTest; }
    std::shared_ptr<StereoBaseData> stereoBase() const { return m_stereoBase; }
    std::shared_ptr<DepthOfFieldData> depthOfField() const { return m_depthOfField; }
    std::shared_ptr<SimulationData> simulation() const { return m_simulation; }
    std::shared_ptr<QuiltData> quilt() const { return m_quilt; }
    std::shared_ptr<BokehData> bokeh() const { return m_bokeh; }

    // Attach sections read from a file; they are filled before, so nothing is announced.
    void setPrint(const std::shared_ptr<PrintData>& print);
    // Like the remaining setters, this only swaps the section through attach. Unlike setPrint, it
    // adds no extra connection.
    void setOpticalPitchTest(const std::shared_ptr<OpticalPitchTestData>& opticalPitchTest);
    void setMechanicalPitchTest(const std::shared_ptr<MechanicalPitchTestData>& mechanicalPitchTest);
    void setStereoBase(const std::shared_ptr<StereoBaseData>& stereoBase);
    void setDepthOfField(const std::shared_ptr<DepthOfFieldData>& depthOfField);
    void setSimulation(const std::shared_ptr<SimulationData>& simulation);
    void setQuilt(const std::shared_ptr<QuiltData>& quilt);
    void setBokeh(const std::shared_ptr<BokehData>& bokeh);

signals:
    // This is emitted for a request from any attached section. It also clears m_saved before other
    // receivers run.
    void saveRequest();

private:
    // Anaglyph exports need vertical lenses: horizontal lenses force single-image rendering.
    void onLensOrientationChanged();

    // This replaces a section field and moves the saveRequest forwarding from the old section to
    // the new one.
    template <typename Section>
    void attach(std::shared_ptr<Section>& field, const std::shared_ptr<Section>& section);

    QDateTime m_creationDateTime;
    QString m_fileName;
    // True means no change was requested since construction or the last setSaved(true).
    bool m_saved = true;
    std::shared_ptr<PrintData> m_print;
    std::shared_ptr<OpticalPitchTestData> m_opticalPitchTest;
    std::shared_ptr<MechanicalPitchTestData> m_mechanicalPitchTest;
    std::shared_ptr<StereoBaseData> m_stereoBase;
    std::shared_ptr<DepthOfFieldData> m_depthOfField;
    std::shared_ptr<SimulationData> m_simulation;
    std::shared_ptr<QuiltData> m_quilt;
    std::shared_ptr<BokehData> m_bokeh;
};

} // namespace tavrimond
