// What the window says after opening a project whose view files are gone: how many, and the
// first few paths, so that the user knows before interlacing or looking through the list.
#pragma once

#include "data/FilesData.h"

#include <QString>
#include <QStringList>

namespace tavrimond {

class MissingViewsReport {
public:
    // Paths named in the warning; the others are counted.
    static constexpr int LISTED_PATHS = 5;

    // The paths of the views whose files do not exist, in sequence order.
    static QStringList missingPaths(const FilesData& files);
    // The warning's text; empty when every view's file exists.
    static QString warningText(const FilesData& files);
};

} // namespace tavrimond
