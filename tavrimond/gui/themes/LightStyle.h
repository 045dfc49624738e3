// The light look: Fusion's own palette with the light style sheet.
#pragma once

#include "tavrimond/gui/themes/CommonStyle.h"

namespace tavrimond {

class LightStyle : public CommonStyle {
    Q_OBJECT
public:
    LightStyle() = default;

    using CommonStyle::polish;
    void polish(QApplication* application) override;
    void polish(QPalette& palette) override;
};

} // namespace tavrimond
