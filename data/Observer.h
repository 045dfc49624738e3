// Interface through which an object receives the project record that it follows.
#pragma once

#include <memory>

namespace tavrimond {

// Implementing classes derive from their Qt base first and are destroyed through it, so no
// virtual destructor is declared here.
template <typename T> class Observer {
public:
    virtual void setModel(const std::shared_ptr<T>& model) = 0;

protected:
    ~Observer() = default;
};

} // namespace tavrimond
