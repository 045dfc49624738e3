// Locates a resource file (such as the depth model) in the folders around the program.
#pragma once

#include <QString>
#include <QStringList>

namespace tavrimond {

namespace common::ResourceFinder {

// The folders looked in, in order, absolute and without repeats: next to the program and its
// "models" folder, the source tree above a build folder and its "models" folder, then the working
// directory, its "models" folder and the one beside it.
QStringList searchFolders();

// Absolute path of the first existing file of that name in the search folders, or an empty
// string when none exists.
QString find(const QString& name);

} // namespace common::ResourceFinder

} // namespace tavrimond
