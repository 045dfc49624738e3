// "Add images...": appends the images the user picks to the end of the sequence.
#pragma once

#include "tavrimond/actions/AbstractImagesAction.h"

namespace tavrimond {

class AddImagesAction : public AbstractImagesAction {
    Q_OBJECT
public:
    explicit AddImagesAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<PrintData>& model) override;

    void execute();

private:
    std::shared_ptr<PrintData> model;
};

} // namespace tavrimond
