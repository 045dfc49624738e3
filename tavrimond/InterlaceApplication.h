// Console application object of the headless interlace command.
#pragma once

#include <QCoreApplication>

class InterlaceApplication : public QCoreApplication {
    Q_OBJECT
public:
    InterlaceApplication(int& argc, char** argv);
};
