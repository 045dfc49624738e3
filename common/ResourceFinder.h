// Locates a resource file (such as the depth model) in the folders around the program.
#pragma once

#include <QString>

namespace tavrimond {

namespace common::ResourceFinder {

// Absolute path of the first existing candidate, or an empty string when none exists.
QString find(const QString& name);

} // namespace common::ResourceFinder

} // namespace tavrimond
