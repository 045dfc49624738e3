// Overlay that marks the print margins on a page preview: the margin band hatched, the page and
// content outlined, and red guides along the content edges in the lens direction.
#pragma once

#include "data/DefaultImageFilterValidator.h"
#include "data/Observer.h"
#include "data/PrintData.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QLine>
#include <QList>
#include <QRect>

#include <memory>

namespace tavrimond {

class PageLayout;

class MarginsPlugin : public ImageWidgetPlugin, public Observer<PrintData> {
    Q_OBJECT

public:
    explicit MarginsPlugin(QObject* parent = nullptr);

    void paint(QPaintEvent* event) override;
    bool isValid() const override;
    // The validator's messages under the title "Margins Plugin requirements".
    ValidationErrors getErrors() const override;
    void setModel(const std::shared_ptr<PrintData>& model) override;

    // Validates again, then repaints the host at once.
    void reset();

    // Where the marks go, in host-widget pixels, for a pixmap centred in the widget.
    struct Geometry {
        QRect page;
        QRect content;
        // Empty when page and content coincide.
        QList<QLine> guides;
    };
    static Geometry computeGeometry(const PageLayout& layout, bool verticalLenses, QSize pixmap, QSize widget);

private:
    std::shared_ptr<PrintData> model;
    DefaultImageFilterValidator validator;
};

} // namespace tavrimond
