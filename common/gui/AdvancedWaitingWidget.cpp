// Two-bar progress form; each bar follows its own controller.
#include "common/gui/AdvancedWaitingWidget.h"

#include "common/gui/ProgressBarStatus.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace tavrimond {

// Hand-built form. Every widget is created with the host widget as parent (the inner layout
// through addLayout), so Qt deletes them; the struct only holds pointers to them.
struct AdvancedWaitingWidget::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QProgressBar* primaryProgressBar = nullptr;
    QProgressBar* secondaryProgressBar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pushButton = nullptr;

    void setupUi(QWidget* widget) {
        if (widget->objectName().isEmpty())
            widget->setObjectName("AdvancedWaitingWidget");
        widget->resize(400, 110);
        widget->setWindowTitle("Form");
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName("verticalLayout");
        primaryProgressBar = new QProgressBar(widget);
        primaryProgressBar->setObjectName("primaryProgressBar");
        primaryProgressBar->setValue(0);
        verticalLayout->addWidget(primaryProgressBar);
        secondaryProgressBar = new QProgressBar(widget);
        secondaryProgressBar->setObjectName("secondaryProgressBar");
        secondaryProgressBar->setValue(0);
        verticalLayout->addWidget(secondaryProgressBar);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName("horizontalLayout");
        // The -1 values keep the style's default left, right and bottom margins; only the top
        // margin is set, to 1.
        horizontalLayout->setContentsMargins(-1, 1, -1, -1);
        // The expanding spacers on either side keep the Cancel button centred.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButton = new QPushButton(widget);
        pushButton->setObjectName("pushButton");
        horizontalLayout->addWidget(pushButton);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
    }
};

namespace {
// Drops the previous connection before making a new one, so a bar is never driven by two
// controllers; disconnecting an empty connection does nothing. A null controller leaves the bar
// unconnected and returns an empty connection. Passing the widget as context ends the connection
// when the widget is destroyed and runs the lambda on the widget's thread when a job emits from a
// worker thread.
QMetaObject::Connection bind(QObject* context, QMetaObject::Connection previous,
                             StatusController* controller, QProgressBar* bar) {
    QObject::disconnect(previous);
    if (!controller)
        return {};
    return QObject::connect(controller, &StatusController::status, context,
                            [bar](const Status& status) { ProgressBarStatus::show(bar, status); });
}
}

// Both controllers start out unbound to any bar, so their statuses are not shown until the
// matching setter is called; Cancel still interrupts them.
AdvancedWaitingWidget::AdvancedWaitingWidget(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Form>()),
      primaryStatusController(std::make_shared<StatusController>()),
      secondaryStatusController(std::make_shared<StatusController>()) {
    form->setupUi(this);
    form->pushButton->setText(tr("Cancel"));
    connect(form->pushButton, &QPushButton::clicked, this, &AdvancedWaitingWidget::onCancelButtonPressed);
}

AdvancedWaitingWidget::~AdvancedWaitingWidget() = default;

// Passing null clears the controller and disconnects the bar; Cancel then skips that controller.
void AdvancedWaitingWidget::setPrimaryStatusController(const std::shared_ptr<StatusController>& controller) {
    primaryStatusController = controller;
    primaryConnection = bind(this, primaryConnection, controller.get(), form->primaryProgressBar);
}

void AdvancedWaitingWidget::setSecondaryStatusController(const std::shared_ptr<StatusController>& controller) {
    secondaryStatusController = controller;
    secondaryConnection = bind(this, secondaryConnection, controller.get(), form->secondaryProgressBar);
}

std::shared_ptr<StatusController> AdvancedWaitingWidget::getPrimaryStatusController() const {
    return primaryStatusController;
}

std::shared_ptr<StatusController> AdvancedWaitingWidget::getSecondaryStatusController() const {
    return secondaryStatusController;
}

void AdvancedWaitingWidget::onCancelButtonPressed() {
    // The button and the host dialog's close both lead here; each job is interrupted once.
    if (!form->pushButton->isEnabled())
        return;
    // Disabling the button before interrupting makes any later call return at the check above.
    form->pushButton->setEnabled(false);
    // Sets the flag that the job polls and emits interrupted.
    if (primaryStatusController)
        primaryStatusController->interrupt();
    // A controller bound to both bars is still interrupted only once.
    if (secondaryStatusController && secondaryStatusController != primaryStatusController)
        secondaryStatusController->interrupt();
}

} // namespace tavrimond
