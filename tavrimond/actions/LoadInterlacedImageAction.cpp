// "Load interlaced image...". The image is checked by the simulation's own validation.
#include "tavrimond/actions/LoadInterlacedImageAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

// Triggering runs execute(), which does nothing until setModel has given the action a simulation
// model.
LoadInterlacedImageAction::LoadInterlacedImageAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("load-interlaced-image")));
    setText(tr("Load interlaced image..."));
    setStatusTip(tr("Load interlaced image"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void LoadInterlacedImageAction::setModel(const std::shared_ptr<SimulationData>& newModel) {
    model = newModel;
}

void LoadInterlacedImageAction::execute() {
    if (!model)
        return;
    // The dialog offers PNG files only and keeps its starting folder in the settings file under
    // the LAST_OPEN_DIR key.
    const QString path = FileUtils::getOpenFile(ActionUtils::parentWidget(this), tr("Load interlaced image"),
                                                Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                                tr("Image (*.png)"));
    // An empty path leaves the simulation's input image as it was; any other path replaces it.
    if (!path.isEmpty())
        model->setInputImageFileName(path);
}

} // namespace tavrimond
