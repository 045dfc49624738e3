// "Load images...": replaces the whole sequence with the images the user picks.
#pragma once

#include "tavrimond/actions/AbstractImagesAction.h"

namespace tavrimond {

class LoadImagesAction : public AbstractImagesAction {
    Q_OBJECT
public:
    explicit LoadImagesAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<PrintData>& model) override;

    void execute();

private:
    std::shared_ptr<PrintData> model;
};

} // namespace tavrimond
