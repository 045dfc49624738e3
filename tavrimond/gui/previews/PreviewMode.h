// Which preview of a pair is shown.
#pragma once

namespace tavrimond {

enum PreviewMode { FIRST_PREVIEW = 0, SECOND_PREVIEW = 1 };

} // namespace tavrimond
