// Which preview of a pair is shown. The list panel and the dual preview both switch on it, so it
// sits below both.
#pragma once

namespace tavrimond {

enum PreviewMode { FIRST_PREVIEW = 0, SECOND_PREVIEW = 1 };

} // namespace tavrimond
