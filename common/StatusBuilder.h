// Fluent construction of a Status from the defaults.
#pragma once

#include "common/Status.h"

#include <memory>

namespace tavrimond {

// Every setter writes into the one held Status and returns this, so calls chain; build returns a
// copy, so the same builder can be built again after more changes.
class StatusBuilder {
public:
    // The constructor is private, so this factory is the only way to get a builder; chaining on
    // the returned temporary keeps it alive until the end of the full expression.
    static std::unique_ptr<StatusBuilder> builder() { return std::unique_ptr<StatusBuilder>(new StatusBuilder()); }

    StatusBuilder* setMessage(const QString& v) { status.setMessage(v); return this; }
    StatusBuilder* setDescription(const QString& v) { status.setDescription(v); return this; }
    StatusBuilder* setValue(unsigned char v) { status.setValue(v); return this; }
    StatusBuilder* setInterruptible(bool v) { status.setInterruptible(v); return this; }
    StatusBuilder* setIndeterminate(bool v) { status.setIndeterminate(v); return this; }
    StatusBuilder* setInterrupted(bool v) { status.setInterrupted(v); return this; }
    StatusBuilder* setState(Status::State v) { status.setState(v); return this; }
    Status build() const { return status; }

private:
    StatusBuilder() = default;
    Status status;
};

} // namespace tavrimond
