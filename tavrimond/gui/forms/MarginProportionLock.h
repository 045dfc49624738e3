// Keeps the printed content of a print with margins inside it in the print's aspect ratio:
// when one margin is set, the other follows so that (W - 2 mW) / (H - 2 mH) = W / H.
#pragma once

#include "data/PrintData.h"

#include <QString>

namespace tavrimond {

class MarginProportionLock {
public:
    // Whether a margin typed for one side may be stored next to its companion size (the width
    // for the left/right margin, the height for the top/bottom one). An empty margin or an
    // empty size is not judged; otherwise a margin of half the size or more is refused, since
    // the content would shrink to nothing.
    static bool accepts(const QString& margin, const QString& companionSize);

    // With the margins inside the print and a margin width set, stores the margin height that
    // keeps the content's proportions; otherwise changes nothing.
    static void updateHeights(PrintData& print);
    // The mirror: the margin width follows a set margin height.
    static void updateWidths(PrintData& print);

    // The margin of the other side for a content of the print's proportions: size and
    // otherSize are the print's sides, margin the set margin along size. A margin too large
    // for any content gives half of otherSize.
    static double companionMargin(double size, double otherSize, double margin);
};

} // namespace tavrimond
