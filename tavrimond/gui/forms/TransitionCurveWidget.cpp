// Transition-curve editor.
#include "tavrimond/gui/forms/TransitionCurveWidget.h"

#include "tavrimond/gui/forms/BasicCurveWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tavrimond {

// Builds the form in code: the curve plot fills row 0 across all three columns, the weight slider
// fills row 1, and row 2 holds the check box with the "Sharp" and "Smooth" labels. The plot is
// disabled, so it only displays the curve.
class Ui_TransitionCurveWidget {
public:
    static QString tr(const char* text) { return QCoreApplication::translate("TransitionCurveWidget", text); }

    QGridLayout* gridLayout;
    BasicCurveWidget* basicCurveWidget;
    QSlider* weightSlider;
    QCheckBox* typeCheckBox;
    QLabel* sharpLabel;
    QLabel* smoothLabel;

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("TransitionCurveWidget");
        form->resize(360, 360);
        form->setWindowTitle(tr("Form"));

        gridLayout = new QGridLayout(form);
        gridLayout->setObjectName("gridLayout");
        gridLayout->setHorizontalSpacing(6);
        gridLayout->setVerticalSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        basicCurveWidget = new BasicCurveWidget(form);
        basicCurveWidget->setObjectName("basicCurveWidget");
        basicCurveWidget->setEnabled(false);
        basicCurveWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        basicCurveWidget->setMinimumSize(100, 100);
        gridLayout->addWidget(basicCurveWidget, 0, 0, 1, 3);

        weightSlider = new QSlider(Qt::Horizontal, form);
        weightSlider->setObjectName("weightSlider");
        // The slider counts hundredths of the weight, so a weight of 0.37 sits at position 37.
        weightSlider->setRange(0, 100);
        weightSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        weightSlider->setMinimumSize(15, 15);
        gridLayout->addWidget(weightSlider, 1, 0, 1, 3);

        typeCheckBox = new QCheckBox(form);
        typeCheckBox->setObjectName("typeCheckBox");
        typeCheckBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        typeCheckBox->setMinimumSize(15, 15);
        typeCheckBox->setLayoutDirection(Qt::LeftToRight);
        typeCheckBox->setAutoFillBackground(true);
        gridLayout->addWidget(typeCheckBox, 2, 0);

        // Clicking the "Sharp" label focuses the check box. In updateView a checked box means the
        // piecewise type.
        sharpLabel = new QLabel(tr("Sharp"), form);
        sharpLabel->setObjectName("sharpLabel");
        sharpLabel->setBuddy(typeCheckBox);
        gridLayout->addWidget(sharpLabel, 2, 1);

        smoothLabel = new QLabel(tr("Smooth"), form);
        smoothLabel->setObjectName("smoothLabel");
        smoothLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        smoothLabel->setLayoutDirection(Qt::LeftToRight);
        gridLayout->addWidget(smoothLabel, 2, 2);
    }
};

// The curve starts as rational Bezier with weight 0.5, which matches slider position 50. The plot
// holds this same shared curve, so any change to m_curve appears once the plot is updated.
TransitionCurveWidget::TransitionCurveWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_TransitionCurveWidget),
      m_curve(std::make_shared<TransitionCurve>(TransitionCurve::RATIONAL_BEZIER, 0.5)) {
    ui->setupUi(this);
    // The value is set before the slots are connected, so this initial 50 writes nothing to a
    // record.
    ui->weightSlider->setValue(50);
    ui->basicCurveWidget->setCurve(m_curve);
    connect(ui->weightSlider, &QSlider::valueChanged, this, &TransitionCurveWidget::onWeightSliderChanged);
    connect(ui->typeCheckBox, &QCheckBox::stateChanged, this, &TransitionCurveWidget::onTypeCheckboxChanged);
}

TransitionCurveWidget::~TransitionCurveWidget() {
    delete ui;
}

// Every connection from the previous record to this widget is removed, so an old record can no
// longer redraw the editor.
void TransitionCurveWidget::setModel(const std::shared_ptr<ImageData>& model) {
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // With a record attached, the slots only write to the record. The curve and controls
        // change when the record signals back here and updateView runs.
        connect(m_model.get(), &ImageData::transitionCurveWeightChanged, this, &TransitionCurveWidget::updateView);
        connect(m_model.get(), &ImageData::transitionCurveTypeChanged, this, &TransitionCurveWidget::updateView);
    }
    updateView();
}

void TransitionCurveWidget::updateView() {
    if (!m_model)
        return;
    // Showing a record never writes it back: both controls are quiet while they are set.
    const QSignalBlocker sliderBlocker(ui->weightSlider);
    const QSignalBlocker checkBoxBlocker(ui->typeCheckBox);
    const bool piecewise = m_model->transitionCurveType() == TransitionType::PIECEWISE;
    m_curve->setType(piecewise ? TransitionCurve::PIECEWISE : TransitionCurve::RATIONAL_BEZIER);
    ui->typeCheckBox->setChecked(piecewise);
    bool ok = false;
    // The weight is stored as text. Text that is not a number, or an infinite or NaN value, is
    // shown as weight 0.
    double weight = m_model->transitionCurveWeight().toDouble(&ok);
    if (!ok || !std::isfinite(weight))
        weight = 0;
    m_curve->setWeight(weight);
    // The weight is rounded to the nearest hundredth, so 0.456 becomes floor(45.6 + 0.5) = 46. The
    // slider bounds its value to 0..100, so a weight of 1.5 shows at 100 while the curve keeps
    // 1.5.
    ui->weightSlider->setValue(int(std::floor(100 * weight + 0.5)));
    ui->basicCurveWidget->update();
}

void TransitionCurveWidget::onWeightSliderChanged() {
    const double weight = ui->weightSlider->value() / 100.0;
    if (!m_model) {
        // Without a record the editor still shows what the slider stands for.
        m_curve->setWeight(weight);
        ui->basicCurveWidget->update();
        return;
    }
    // The text uses at most six significant digits: position 37 stores "0.37" and position 100
    // stores "1".
    m_model->setTransitionCurveWeight(QString::number(weight, 'g', 6));
}

void TransitionCurveWidget::onTypeCheckboxChanged() {
    const bool piecewise = ui->typeCheckBox->isChecked();
    if (!m_model) {
        m_curve->setType(piecewise ? TransitionCurve::PIECEWISE : TransitionCurve::RATIONAL_BEZIER);
        ui->basicCurveWidget->update();
        return;
    }
    // An unchecked box stores SMOOTH. updateView draws every type other than PIECEWISE as rational
    // Bezier.
    m_model->setTransitionCurveType(piecewise ? TransitionType::PIECEWISE : TransitionType::SMOOTH);
}

} // namespace tavrimond
