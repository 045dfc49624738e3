// Fixed-size job and form dialog: at least 60 "X" wide, closes and deletes itself.
#include "common/gui/SimpleDialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QVBoxLayout>

namespace tavrimond {

SimpleDialog::SimpleDialog(QWidget* content, QWidget* parent) : QDialog(parent), content(content) {
    if (content)
        content->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The content's own minimum width must count as the current minimum before the floor is
    // compared with it, and must survive adjustSize(), which caps windows at two thirds of
    // the screen.
    layout->activate();
    const int floor = fontMetrics().horizontalAdvance(QString(60, QLatin1Char('X')));
    if (floor > minimumWidth())
        setMinimumWidth(floor);
    adjustSize();
    setFixedSize(size());
}

SimpleDialog::~SimpleDialog() = default;

void SimpleDialog::announceCancel() {
    if (cancelAnnounced)
        return;
    cancelAnnounced = true;
    emit cancelRequested();
}

void SimpleDialog::reject() {
    announceCancel();
    QDialog::reject();
}

void SimpleDialog::closeEvent(QCloseEvent* event) {
    // Only the window system delivers spontaneous close events: that is the user's close
    // button. The program's own close() at the end of a job must not interrupt a controller
    // that the caller may reuse for its next job.
    if (event->spontaneous())
        announceCancel();
    event->accept();
}

} // namespace tavrimond
