// Program entry: hands the command line to the start-up dispatcher.
#include "interlacer/MemoryPolicy.h"
#include "tavrimond/TavrimondMain.h"

int main(int argc, char* argv[]) {
    // Before any thread exists: image jobs reuse freed blocks instead of faulting fresh memory in.
    MemoryPolicy::reuseLargeBlocks();
    return TavrimondMain::execute(argc, argv);
}
