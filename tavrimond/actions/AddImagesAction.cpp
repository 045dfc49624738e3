// "Add images...".
#include "tavrimond/actions/AddImagesAction.h"

#include "tavrimond/actions/ActionUtils.h"

#include <QIcon>
#include <QWidget>

namespace tavrimond {

AddImagesAction::AddImagesAction(QWidget* parent) : AbstractImagesAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("add-images")));
    setText(tr("Add images..."));
    setStatusTip(tr("Add images to the existing sequence"));
    // Every trigger runs execute().
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void AddImagesAction::setModel(const std::shared_ptr<PrintData>& newModel) {
    model = newModel;
}

void AddImagesAction::execute() {
    // Without a print model nothing is asked.
    if (!model)
        return;
    const QStringList images = selectImages();
    // An empty selection leaves the sequence untouched.
    if (images.isEmpty())
        return;
    // The chosen paths are handed to the base class's appendImages together with the image's file
    // list.
    appendImages(*model->image()->files(), images);
}

} // namespace tavrimond
