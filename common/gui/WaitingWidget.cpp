// One-bar progress form; the bar takes each status's message as its whole text.
#include "common/gui/WaitingWidget.h"

#include "common/gui/ProgressBarStatus.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace tavrimond {

// The pointers are not owned by Form: the widgets and layouts belong to the Qt tree under the
// widget passed to setupUi.
struct WaitingWidget::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pushButton = nullptr;

    void setupUi(QWidget* widget) {
        // A name set by whoever created the widget is kept.
        if (widget->objectName().isEmpty())
            widget->setObjectName("WaitingWidget");
        widget->resize(400, 100);
        widget->setWindowTitle("Form");
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName("verticalLayout");
        progressBar = new QProgressBar(widget);
        progressBar->setObjectName("progressBar");
        progressBar->setValue(0);
        verticalLayout->addWidget(progressBar);
        // This layout has no parent until addLayout below gives it one.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName("horizontalLayout");
        // Equal expanding spacers on both sides keep the button centred.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButton = new QPushButton(widget);
        pushButton->setObjectName("pushButton");
        horizontalLayout->addWidget(pushButton);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
    }
};

// A controller of its own from the start means getStatusController returns one even when
// setStatusController is never called.
WaitingWidget::WaitingWidget(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Form>()),
      statusController(std::make_shared<StatusController>()) {
    form->setupUi(this);
    form->pushButton->setText(tr("Cancel"));
    connect(form->pushButton, &QPushButton::clicked, this, &WaitingWidget::onCancelButtonPressed);
}

WaitingWidget::~WaitingWidget() = default;

void WaitingWidget::setStatusController(const std::shared_ptr<StatusController>& controller) {
    // The old connection is dropped first, so statuses from a replaced controller no longer reach
    // the bar.
    disconnect(statusConnection);
    statusController = controller;
    // A null controller leaves the bar without a source of statuses.
    if (!controller)
        return;
    QProgressBar* bar = form->progressBar;
    // With this widget as the context object, the connection ends when the widget is destroyed, so
    // the captured bar pointer is never used after that.
    statusConnection = connect(controller.get(), &StatusController::status, this,
                               [bar](const Status& status) { ProgressBarStatus::show(bar, status); });
}

std::shared_ptr<StatusController> WaitingWidget::getStatusController() const {
    return statusController;
}

void WaitingWidget::reset() {
    // Re-enabling the button is what allows a later cancellation to get through the guard in
    // onCancelButtonPressed.
    form->pushButton->setEnabled(true);
    form->progressBar->setValue(0);
    if (statusController)
        statusController->reset();
}

void WaitingWidget::onCancelButtonPressed() {
    // The button and the host dialog's close both lead here; the job is interrupted once.
    if (!form->pushButton->isEnabled())
        return;
    form->pushButton->setEnabled(false);
    // The controller is interrupted before cancelRequested is emitted, so receivers of the signal
    // see a job already told to stop.
    if (statusController)
        statusController->interrupt();
    emit cancelRequested();
}

} // namespace tavrimond
