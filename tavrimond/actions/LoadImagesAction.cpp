// "Load images...".
#include "tavrimond/actions/LoadImagesAction.h"

#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

LoadImagesAction::LoadImagesAction(QWidget* parent) : AbstractImagesAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("load-images")));
    setText(tr("Load images..."));
    setStatusTip(tr("Load images to be interlaced"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void LoadImagesAction::setModel(const std::shared_ptr<PrintData>& newModel) {
    model = newModel;
}

void LoadImagesAction::execute() {
    if (!model)
        return;
    const QStringList images = selectImages();
    // A cancelled dialog keeps the sequence (and the project's saved state) as it was.
    if (images.isEmpty())
        return;
    const auto files = model->image()->files();
    files->clear();
    appendImages(*files, images);
}

} // namespace tavrimond
