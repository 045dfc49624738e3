// Program entry: hands the command line to the start-up dispatcher.
#include "tavrimond/TavrimondMain.h"

int main(int argc, char* argv[]) {
    return TavrimondMain::execute(argc, argv);
}
