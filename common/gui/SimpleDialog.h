// Modal, self-deleting window of fixed size around one content widget; hosts the progress
// forms while a job runs and the forms of the tool dialogs.
#pragma once

#include <QDialog>

class QCloseEvent;

namespace tavrimond {

class SimpleDialog : public QDialog {
    Q_OBJECT
public:
    SimpleDialog(QWidget* content, QWidget* parent);
    ~SimpleDialog() override;

    QWidget* getContent() const { return content; }

public slots:
    // Escape (or any rejection) is the user giving up: announced like the close button.
    void reject() override;

signals:
    // The user asked to stop: the window's close button or Escape. A close() by the program
    // (for instance because the job finished) is not a cancellation and emits nothing.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content;
    bool cancelAnnounced = false;
    void announceCancel();
};

} // namespace tavrimond
