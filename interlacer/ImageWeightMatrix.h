// Accumulated weight of the current view for every column of an interlacer's window.
#pragma once

#include <memory>

namespace tavrimond {

class ImageWeightMatrix {
public:
    explicit ImageWeightMatrix(unsigned int count);
    virtual ~ImageWeightMatrix() = default;

    unsigned int getCount() const { return count; }
    double getWeight(unsigned int index) const { return weights[index]; }
    void setWeight(unsigned int index, double value) { weights[index] = value; }
    void reset();

private:
    unsigned int count;
    std::unique_ptr<double[]> weights;
};

} // namespace tavrimond
