// A transform applied to a preview's image before it is shown.
#include "tavrimond/gui/previews/ImageFilter.h"

namespace tavrimond {

ImageFilter::ImageFilter(QObject* parent) : QObject(parent) {}

} // namespace tavrimond
