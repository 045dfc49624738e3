// Tells whether the person is typing in a field of one window: text typed since the field got
// the focus, which the field takes only when it is left. The Save action follows it, so that
// Ctrl+S and the Save icon are there for a value that is about to be taken.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrimond {

class FieldTypingWatcher : public QObject {
    Q_OBJECT
public:
    // Follows the fields inside `window`, which also owns the watcher.
    explicit FieldTypingWatcher(QWidget* window);

    bool isTyping() const { return typing; }

signals:
    // Typing began in the focused field, or the field was left (its text taken or refused).
    void typingChanged(bool typing);

private:
    void follow(QWidget* focused);
    void setTyping(bool value);

    QPointer<QWidget> window;
    QMetaObject::Connection edited;
    bool typing = false;
};

} // namespace tavrimond
