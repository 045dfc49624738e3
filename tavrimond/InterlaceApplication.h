// Console application object of the headless interlace command.
#pragma once

#include <QCoreApplication>

namespace tavrimond {

class InterlaceApplication : public QCoreApplication {
    Q_OBJECT
public:
    InterlaceApplication(int& argc, char** argv);
};

} // namespace tavrimond
