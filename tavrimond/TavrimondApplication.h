// The application object of the windowed program: its identity (from which Qt derives the
// per-user folder, the settings file and the version line) and its translator.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace tavrimond {

class TavrimondApplication : public QApplication {
    Q_OBJECT
public:
    TavrimondApplication(int& argc, char** argv);

    // Sets the organisation, application name, domain and version on the running application.
    static void applyIdentity();

private:
    QTranslator translator;
};

} // namespace tavrimond
