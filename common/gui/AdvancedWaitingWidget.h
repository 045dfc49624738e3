// Progress form with two bars (overall progress and the current step) and a Cancel button
// that interrupts both bound controllers.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"

#include <QMetaObject>
#include <QWidget>
#include <memory>

namespace tavrimond {

class AdvancedWaitingWidget : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedWaitingWidget(QWidget* parent = nullptr);
    ~AdvancedWaitingWidget() override;

    void setPrimaryStatusController(const std::shared_ptr<StatusController>& controller);
    void setSecondaryStatusController(const std::shared_ptr<StatusController>& controller);
    std::shared_ptr<StatusController> getPrimaryStatusController() const;
    std::shared_ptr<StatusController> getSecondaryStatusController() const;

public slots:
    // Interrupts the primary, then the secondary controller, once.
    void onCancelButtonPressed();

private:
    struct Form;
    std::unique_ptr<Form> form;
    std::shared_ptr<StatusController> primaryStatusController;
    std::shared_ptr<StatusController> secondaryStatusController;
    QMetaObject::Connection primaryConnection;
    QMetaObject::Connection secondaryConnection;
};

} // namespace tavrimond
