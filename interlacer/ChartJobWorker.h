// What the pitch-test and quilt workers share: run on a pool thread through the slot onStarted,
// they report on one replaceable channel, turn anything thrown into a failure with its reason,
// and end every run with finished().
#pragma once

#include "common/StatusController.h"

#include <QObject>
#include <QString>

#include <expected>
#include <memory>

namespace tavrimond {

class ChartJobWorker : public QObject {
    Q_OBJECT
public:
    // Replaces the channel; an empty pointer keeps the current one.
    void setStatusController(std::shared_ptr<StatusController> controller);

public slots:
    void onStarted();

signals:
    void finished();
    // The reason of a failed job, also carried by the channel's last status.
    void error(const QString& message);

protected:
    // `failure` describes a failed job on the channel, beside its reason.
    explicit ChartJobWorker(QString failure);

    // The job itself, on the calling thread: an error ends it failed.
    virtual std::expected<void, QString> run() = 0;

    std::shared_ptr<StatusController> statusController;

private:
    QString failure;
};

} // namespace tavrimond
