// The named temporary files of the saves under way in this process. A program that ends without
// unwinding (std::_Exit, when a job did not stop in time) runs no save's own cleanup: it removes
// these first, so that no hidden ".name.tavrimond-XXXXXX" stays beside a print. Thread-safe.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tavrimond {

class OpenTemporaryFiles {
public:
    // Runs `make`, which makes one named temporary file and gives its path (empty when it made
    // none), with the registry held, and records the path: removeAll() runs wholly before the
    // file exists or finds it recorded. False, without running `make`, once removeAll() has run.
    static bool make(const std::function<QString()>& make);
    // The file is gone, or has its final name.
    static void forget(const QString& path);

    // Removes every recorded file and refuses to make more: for the last moment of the program.
    static void removeAll();

    // The recorded paths, for tests.
    static QStringList paths();
};

} // namespace tavrimond
