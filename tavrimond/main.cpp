// Program entry: hands the command line to the start-up dispatcher.
#include "common/MemoryPolicy.h"
#include "tavrimond/TavrimondMain.h"

int main(int argc, char* argv[]) {
    // Before any thread exists: image jobs reuse freed blocks instead of faulting fresh memory in.
    tavrimond::MemoryPolicy::reuseLargeBlocks();
    return tavrimond::TavrimondMain::execute(argc, argv);
}
