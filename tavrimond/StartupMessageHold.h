// Until the log file exists, the start-up's debug and info lines (the translator, the
// single-instance guard) would land on the console of every start. This hold keeps them back:
// a start that opens the window writes them into its log once it has one; a start that ends
// before (help, a hand-over) drops them. Warnings and worse pass at once.
#pragma once

#include <QtGlobal>

#include <functional>

namespace tavrimond {

class StartupMessageHold {
public:
    StartupMessageHold();
    // Gives the previous handler back if the hold is still on; held lines are dropped.
    ~StartupMessageHold();
    StartupMessageHold(const StartupMessageHold&) = delete;
    StartupMessageHold& operator=(const StartupMessageHold&) = delete;

    // Gives the previous handler back, lets setUpLog install the log, then writes the held lines
    // through it, in order.
    void releaseInto(const std::function<void()>& setUpLog);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous = nullptr;
    bool holding = false;
};

} // namespace tavrimond
