// Margin marks over the page preview.
#include "tavrimond/gui/tools/MarginsPlugin.h"

#include "common/geometry/PageLayout.h"
#include "data/LayoutUtils.h"
#include "tavrimond/gui/previews/ImageWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tavrimond {

MarginsPlugin::MarginsPlugin(QObject* parent) : ImageWidgetPlugin(parent) {}

// Before taking the new model, every connection from the old model, and from its files list if it
// has an image with files, to this plugin is dropped, so a model that is let go no longer triggers
// reset here.
void MarginsPlugin::setModel(const std::shared_ptr<PrintData>& value) {
    if (model) {
        disconnect(model.get(), nullptr, this, nullptr);
        if (model->image() && model->image()->files())
            disconnect(model->image()->files().get(), nullptr, this, nullptr);
    }
    model = value;
    if (model) {
        connect(model.get(), &PrintData::dataChanged, this, &MarginsPlugin::reset);
        connect(model.get(), &PrintData::layoutChanged, this, &MarginsPlugin::reset);
        // The validator stays silent while the list is empty, so it must look again once
        // images arrive or leave.
        if (model->image() && model->image()->files()) {
            const auto* files = model->image()->files().get();
            connect(files, &FilesData::endInsert, this, &MarginsPlugin::reset);
            connect(files, &FilesData::endRemove, this, &MarginsPlugin::reset);
            connect(files, &FilesData::endReset, this, &MarginsPlugin::reset);
        }
    }
    // The validator is given the new model, which may be null, before reset checks it and
    // repaints.
    validator.setModel(model);
    reset();
}

// Every connected signal ends here, so the marks are checked again before each repaint.
void MarginsPlugin::reset() {
    validator.validate();
    repaint();
}

bool MarginsPlugin::isValid() const { return validator.isValid(); }

ValidationErrors MarginsPlugin::getErrors() const {
    ValidationErrors errors = validator.getErrors();
    errors.title = tr("Margins Plugin requirements");
    return errors;
}

MarginsPlugin::Geometry MarginsPlugin::computeGeometry(const PageLayout& layout, bool verticalLenses, QSize pixmap,
                                                       QSize widget) {
    Geometry geometry;
    const int w = pixmap.width();
    const int h = pixmap.height();
    // The page rectangle is the pixmap centred in the widget with integer halving: a 601-pixel
    // widget and a 400-pixel pixmap put its left edge at 100.
    geometry.page = QRect((widget.width() - w) / 2, (widget.height() - h) / 2, w, h);
    // Written as negated comparisons so a zero, negative or NaN total also ends here; the content
    // then equals the page and no guides are made.
    if (!(layout.getTotalWidth() > 0) || !(layout.getTotalHeight() > 0)) {
        geometry.content = geometry.page;
        return geometry;
    }
    // The content is scaled by the same ratio as the page: 8 of 10 inches on a 400-pixel pixmap
    // gives 320 pixels, rounded half away from zero, and then centred in the widget on its own.
    const int cw = int(std::lround(layout.getContentWidth() * w / layout.getTotalWidth()));
    const int ch = int(std::lround(layout.getContentHeight() * h / layout.getTotalHeight()));
    geometry.content = QRect((widget.width() - cw) / 2, (widget.height() - ch) / 2, cw, ch);

    const QRect& page = geometry.page;
    const QRect& content = geometry.content;
    // No margin band means nothing to guide.
    if (page == content)
        return geometry;
    // With vertical lenses the guides are full-height lines at the content's left edge and one
    // column past its right edge, plus ticks at its horizontal middle through the top and bottom
    // bands only; the other branch mirrors this along rows.
    if (verticalLenses) {
        const int middle = content.left() + content.width() / 2;
        geometry.guides = {QLine(content.left(), page.top(), content.left(), page.bottom() + 1),
                           QLine(content.right() + 1, page.top(), content.right() + 1, page.bottom() + 1),
                           QLine(middle, page.top(), middle, content.top()),
                           QLine(middle, content.bottom() + 1, middle, page.bottom() + 1)};
    } else {
        const int middle = content.top() + content.height() / 2;
        geometry.guides = {QLine(page.left(), content.top(), page.right() + 1, content.top()),
                           QLine(page.left(), content.bottom() + 1, page.right() + 1, content.bottom() + 1),
                           QLine(page.left(), middle, content.left(), middle),
                           QLine(content.right() + 1, middle, page.right() + 1, middle)};
    }
    return geometry;
}

void MarginsPlugin::paint(QPaintEvent*) {
    // Nothing is drawn without a model, a host or a passing validation, nor with no files or no
    // pixmap.
    if (!model || !imageWidget || !validator.isValid())
        return;
    const auto files = model->image() ? model->image()->files() : nullptr;
    if (!files || files->isEmpty())
        return;
    const QPixmap pixmap = imageWidget->pixmap();
    if (pixmap.isNull())
        return;

    // The geometry is computed again on each paint, so it follows the widget's current size.
    const Geometry geometry = computeGeometry(LayoutUtils::convert(*model),
                                              model->lensOrientation() == LensOrientationData::VERTICAL,
                                              pixmap.size(), imageWidget->size());
    QPainter painter(imageWidget);
    painter.setPen(QPen(Qt::gray));

    // The hatched band is the page with the content cut out of it.
    QPainterPath band;
    band.addRect(QRectF(geometry.page));
    QPainterPath content;
    content.addRect(QRectF(geometry.content));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(band.subtracted(content), QBrush(Qt::gray, Qt::BDiagPattern));

    // Antialiasing is switched off for the outlines, and each rectangle is shrunk by one so its
    // outline stays on its own last column and row.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(geometry.page.adjusted(0, 0, -1, -1));
    painter.drawRect(geometry.content.adjusted(0, 0, -1, -1));

    if (!geometry.guides.isEmpty()) {
        // The guides are drawn last, in red, over the grey marks.
        painter.setPen(QPen(Qt::red));
        for (const QLine& line : geometry.guides)
            painter.drawLine(line);
    }
    painter.end();
}

} // namespace tavrimond
