// The options that Qt's application object and its X11 platform take away from the command line,
// known before that object exists: help and version are answered without one, and so without a
// display.
#pragma once

#include <QStringList>

namespace tavrimond {

class QtOwnOptions {
public:
    // The arguments without Qt's options and their values, as Qt 6.4 leaves them on the X11
    // platform, the one that takes the most: with one dash or two, anywhere on the line, the value
    // as the next argument or, for a few, after "=".
    static QStringList removedFrom(const QStringList& arguments);
};

} // namespace tavrimond
