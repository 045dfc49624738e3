// A framed title and explanation, centred.
#include "tavrimond/gui/window/PlaceholderWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrimond {

PlaceholderWidget::PlaceholderWidget(const QString& title, const QString& text, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PlaceholderWidget"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    // The two stretches, both of factor 1, share the spare height equally, so the title and text
    // sit in the vertical middle of the frame.
    layout->addStretch(1);
    // The title is escaped so that markup characters in it show as typed inside the bold tags.
    auto* titleLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), this);
    titleLabel->setAlignment(Qt::AlignCenter);
    auto* textLabel = new QLabel(text, this);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    layout->addStretch(1);
}

} // namespace tavrimond
