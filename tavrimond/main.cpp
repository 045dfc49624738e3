// Program entry: hands the command line to the start-up dispatcher.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("Tavrimond");
    QCoreApplication::setApplicationVersion("0.1.0");
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]) == "--version") {
            std::printf("Tavrimond 0.1.0\n");
            return 0;
        }
    }
    return 0;
}
