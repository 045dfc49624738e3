// One whole way of running the program: the windowed program or a headless command.
#pragma once

namespace tavrimond {

// Commands are created on the stack as their concrete type, so no virtual destructor is needed.
class Command {
public:
    virtual int execute(int argc, char** argv) = 0;

protected:
    ~Command() = default;
};

} // namespace tavrimond
