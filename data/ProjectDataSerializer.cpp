// Reads and writes the document element of the project file.
#include "data/ProjectDataSerializer.h"

#include "data/BokehDataSerializer.h"
#include "data/DepthOfFieldDataSerializer.h"
#include "data/MechanicalPitchTestDataSerializer.h"
#include "data/OpticalPitchTestDataSerializer.h"
#include "data/PrintDataSerializer.h"
#include "data/QuiltDataSerializer.h"
#include "data/SimulationDataSerializer.h"
#include "data/StereoBaseDataSerializer.h"

namespace tavrimond {

// Sections are written in a fixed order, quilt first and bokeh last. The reader finds each by its
// tag, so the order affects only the file's layout.
QDomElement ProjectDataSerializer::marshal(const ProjectData& data, QDomDocument& document,
                                           const QFile& projectFile) const {
    QDomElement element = document.createElement("project");
    // An invalid creation time gives an empty string here, which unmarshal then skips.
    element.setAttribute("created", data.creationDateTime().toString(Qt::ISODate));
    // Every section is dereferenced, so all eight must be attached when this is called. The quilt
    // serializer alone takes no project file.
    element.appendChild(QuiltDataSerializer().marshal(*data.quilt(), document));
    element.appendChild(
        OpticalPitchTestDataSerializer().marshal(*data.opticalPitchTest(), document, projectFile));
    element.appendChild(
        MechanicalPitchTestDataSerializer().marshal(*data.mechanicalPitchTest(), document, projectFile));
    element.appendChild(StereoBaseDataSerializer().marshal(*data.stereoBase(), document, projectFile));
    element.appendChild(DepthOfFieldDataSerializer().marshal(*data.depthOfField(), document, projectFile));
    element.appendChild(PrintDataSerializer().marshal(*data.print(), document, projectFile));
    element.appendChild(SimulationDataSerializer().marshal(*data.simulation(), document, projectFile));
    element.appendChild(BokehDataSerializer().marshal(*data.bokeh(), document, projectFile));
    return element;
}

// This always returns a project, even for an element with no children.
std::unique_ptr<ProjectData> ProjectDataSerializer::unmarshal(const QDomElement& element,
                                                              const QFile& projectFile) const {
    // The project starts with its default sections. Each section element found below replaces one
    // of them.
    auto data = std::make_unique<ProjectData>();
    // A missing attribute reads as empty and leaves the time invalid. A non-empty but unparsable
    // one is stored as the invalid result of fromString.
    const QString created = element.attribute("created");
    if (!created.isEmpty())
        data->setCreationDateTime(QDateTime::fromString(created, Qt::ISODate));

    // Each section is filled completely before it is attached, so the project stays saved.
    if (const QDomElement e = element.firstChildElement("quilt"); !e.isNull())
        data->setQuilt(QuiltDataSerializer().unmarshal(e));
    if (const QDomElement e = element.firstChildElement("opticalPitchTest"); !e.isNull())
        data->setOpticalPitchTest(OpticalPitchTestDataSerializer().unmarshal(e, projectFile));
    if (const QDomElement e = element.firstChildElement("mechanicalPitchTest"); !e.isNull())
        data->setMechanicalPitchTest(MechanicalPitchTestDataSerializer().unmarshal(e, projectFile));
    if (const QDomElement e = element.firstChildElement("stereoBase"); !e.isNull())
        data->setStereoBase(StereoBaseDataSerializer().unmarshal(e, projectFile));
    if (const QDomElement e = element.firstChildElement("depthOfField"); !e.isNull())
        data->setDepthOfField(DepthOfFieldDataSerializer().unmarshal(e, projectFile));
    // The print's lens orientation is set before setPrint connects lensOrientationChanged. A
    // loaded horizontal orientation therefore does not reset the rendering types of the simulation
    // attached next.
    if (const QDomElement e = element.firstChildElement("print"); !e.isNull())
        data->setPrint(PrintDataSerializer().unmarshal(e, projectFile));
    if (const QDomElement e = element.firstChildElement("simulation"); !e.isNull())
        data->setSimulation(SimulationDataSerializer().unmarshal(e, projectFile));
    if (const QDomElement e = element.firstChildElement("bokeh"); !e.isNull())
        data->setBokeh(BokehDataSerializer().unmarshal(e, projectFile));
    // Each section element missing from the file leaves its default section in place.
    return data;
}

} // namespace tavrimond
