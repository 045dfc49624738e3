// Project document: section wiring, the saved flag and the lens-orientation rule.
#include "data/ProjectData.h"

namespace tavrimond {

// The saved flag is cleared through a direct connection, so it is already false when an emitted
// saveRequest returns. The setters below attach default sections without emitting anything, so a
// new project starts saved.
ProjectData::ProjectData() : QObject(nullptr) {
    connect(
        this, &ProjectData::saveRequest, this, [this] { m_saved = false; }, Qt::DirectConnection);
    setPrint(std::make_shared<PrintData>());
    setOpticalPitchTest(std::make_shared<OpticalPitchTestData>());
    setMechanicalPitchTest(std::make_shared<MechanicalPitchTestData>());
    setStereoBase(std::make_shared<StereoBaseData>());
    setDepthOfField(std::make_shared<DepthOfFieldData>());
    setSimulation(std::make_shared<SimulationData>());
    setQuilt(std::make_shared<QuiltData>());
    setBokeh(std::make_shared<BokehData>());
}

template <typename Section>
void ProjectData::attach(std::shared_ptr<Section>& field, const std::shared_ptr<Section>& section) {
    // Attaching the same section again does nothing, so its saveRequest is never connected twice.
    if (field == section)
        return;
    // A replaced section may still be held by a follower; its edits no longer concern us.
    if (field)
        disconnect(field.get(), nullptr, this, nullptr);
    // The replaced section is released here unless something else still holds it.
    field = section;
    if (field)
        connect(field.get(), &Section::saveRequest, this, &ProjectData::saveRequest);
}

void ProjectData::setPrint(const std::shared_ptr<PrintData>& print) {
    // Without this early return, a repeated call would skip attach but still connect
    // lensOrientationChanged again. The handler would then run twice per change.
    if (m_print == print)
        return;
    attach(m_print, print);
    // attach disconnects every connection from the old print to this object, and that removes this
    // one too.
    if (m_print)
        connect(m_print.get(), &PrintData::lensOrientationChanged, this,
                &ProjectData::onLensOrientationChanged);
}

void ProjectData::setOpticalPitchTest(const std::shared_ptr<OpticalPitchTestData>& opticalPitchTest) {
    attach(m_opticalPitchTest, opticalPitchTest);
}

void ProjectData::setMechanicalPitchTest(
    const std::shared_ptr<MechanicalPitchTestData>& mechanicalPitchTest) {
    attach(m_mechanicalPitchTest, mechanicalPitchTest);
}

void ProjectData::setStereoBase(const std::shared_ptr<StereoBaseData>& stereoBase) {
    attach(m_stereoBase, stereoBase);
}

void ProjectData::setDepthOfField(const std::shared_ptr<DepthOfFieldData>& depthOfField) {
    attach(m_depthOfField, depthOfField);
}

void ProjectData::setSimulation(const std::shared_ptr<SimulationData>& simulation) {
    attach(m_simulation, simulation);
}

void ProjectData::setQuilt(const std::shared_ptr<QuiltData>& quilt) {
    attach(m_quilt, quilt);
}

void ProjectData::setBokeh(const std::shared_ptr<BokehData>& bokeh) {
    attach(m_bokeh, bokeh);
}

// The handler acts only on a change to HORIZONTAL. Switching back to vertical leaves the rendering
// types as they are, and a missing print or simulation makes it do nothing.
void ProjectData::onLensOrientationChanged() {
    if (!m_print || !m_simulation)
        return;
    if (m_print->lensOrientation() != LensOrientationData::HORIZONTAL)
        return;
    if (const auto video = m_simulation->simulationVideo())
        video->setRenderingType(ImageRenderingType::SINGLE_IMAGE);
    if (const auto screenshot = m_simulation->screenshot())
        screenshot->setRenderingType(ImageRenderingType::SINGLE_IMAGE);
}

} // namespace tavrimond
