// Default maker of thumbnail jobs.
#include "tavrimond/gui/imagelist/ImagesGeneratorFactory.h"

namespace tavrimond {

// Each call makes a new, separate job over the same sizes and file. The caller owns it until it
// hands it to a pool.
std::unique_ptr<ImagesGenerator> ImagesGeneratorFactory::createImageGenerator(const QList<int>& sizes,
                                                                              const std::shared_ptr<FileData>& file) {
    return std::make_unique<ImagesGenerator>(sizes, file);
}

} // namespace tavrimond
