// One moment of a background job: message, progress and phase, copied across threads.
#pragma once

#include <QMetaType>
#include <QString>

namespace tavrimond {

class Status {
public:
    // The values are fixed explicitly; NONE and RUNNING are the only states that isTerminal does
    // not count as ending a job.
    enum State : int { NONE = 0, RUNNING = 1, COMPLETED = 2, INTERRUPTED = 3, FAILED = 4 };

    QString getMessage() const { return message; }
    void setMessage(const QString& value) { message = value; }
    QString getDescription() const { return description; }
    void setDescription(const QString& value) { description = value; }
    unsigned char getValue() const { return value; }
    // Stored in one byte, so an int argument is reduced modulo 256 by the conversion at the call
    // site.
    void setValue(unsigned char v) { value = v; }
    bool isInterruptible() const { return interruptible; }
    void setInterruptible(bool v) { interruptible = v; }
    bool isIndeterminate() const { return indeterminate; }
    void setIndeterminate(bool v) { indeterminate = v; }
    bool isInterrupted() const { return interrupted; }
    void setInterrupted(bool v) { interrupted = v; }
    State getState() const { return state; }
    void setState(const State& v) { state = v; }

    // True for the states that end a job.
    bool isTerminal() const { return state == COMPLETED || state == INTERRUPTED || state == FAILED; }

private:
    QString message;
    QString description;
    unsigned char value = 0;
    bool interruptible = false;
    // Defaults to true, so a fresh Status shows no measured progress until a caller sets it false.
    bool indeterminate = true;
    bool interrupted = false;
    State state = NONE;
};

} // namespace tavrimond

// Makes Status usable in QVariant; queued delivery also needs the runtime registration done by
// StatusController's constructor.
Q_DECLARE_METATYPE(tavrimond::Status)
