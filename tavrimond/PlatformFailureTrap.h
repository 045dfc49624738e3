// Qt ends the process with abort() (and a core file) when its platform plugin cannot start, after
// warnings of its own. While the GUI application object is made, this trap holds Qt's messages
// back: on that failure it prints one line of ours and ends the process with status 1; otherwise
// its destructor passes the held messages on, in order.
#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrimond {

class PlatformFailureTrap {
public:
    static constexpr int FAILED = 1;

    explicit PlatformFailureTrap(const QString& failureLine);
    ~PlatformFailureTrap();
    PlatformFailureTrap(const PlatformFailureTrap&) = delete;
    PlatformFailureTrap& operator=(const PlatformFailureTrap&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous = nullptr;
};

} // namespace tavrimond
