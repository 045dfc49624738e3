// Progress form of a background job: one bar that follows a bound StatusController and a
// Cancel button that interrupts it.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"

#include <QMetaObject>
#include <QWidget>
#include <memory>

class QProgressBar;
class QPushButton;

namespace tavrimond {

class WaitingWidget : public QWidget {
    Q_OBJECT
public:
    explicit WaitingWidget(QWidget* parent = nullptr);
    ~WaitingWidget() override;

    // Holds the job's controller and shows its statuses on the bar. A controller bound
    // earlier stops updating the bar.
    void setStatusController(const std::shared_ptr<StatusController>& controller);
    std::shared_ptr<StatusController> getStatusController() const;

    // Makes the widget ready for another run of the same controller: Cancel enabled again,
    // bar at 0 (its text kept), interrupt flag cleared.
    void reset();

public slots:
    // Interrupts the controller once; further calls do nothing until reset().
    void onCancelButtonPressed();

signals:
    void cancelRequested();

private:
    struct Form;
    std::unique_ptr<Form> form;
    std::shared_ptr<StatusController> statusController;
    QMetaObject::Connection statusConnection;
};

} // namespace tavrimond
