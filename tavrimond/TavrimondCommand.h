// Windowed face of the program, started when the command line selects no headless command.
#pragma once

#include "tavrimond/Command.h"

namespace tavrimond {

class TavrimondCommand : public Command {
public:
    int execute(int argc, char** argv) override;
};

} // namespace tavrimond
