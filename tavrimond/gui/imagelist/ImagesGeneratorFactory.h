// Makes the thumbnail jobs of the image list model; tests replace it to watch or stub the jobs.
#pragma once

#include "tavrimond/gui/imagelist/ImagesGenerator.h"

#include <memory>

namespace tavrimond {

class ImagesGeneratorFactory {
public:
    virtual ~ImagesGeneratorFactory() = default;
    virtual std::unique_ptr<ImagesGenerator> createImageGenerator(const QList<int>& sizes,
                                                                  const std::shared_ptr<FileData>& file);
};

} // namespace tavrimond
