// Image paths in the project file: relative to the project folder when they lie inside it,
// absolute in memory.
#pragma once

#include <QString>

namespace tavrimond {

namespace DataUtils {

// The path relative to the folder when it lies inside it (starts with the folder and "/"),
// otherwise unchanged.
QString toRelativeFilePath(const QString& path, const QString& folder);

// A relative path joined to the folder; an empty or absolute path unchanged.
QString toAbsoluteFilePath(const QString& path, const QString& folder);

} // namespace DataUtils

} // namespace tavrimond
