// Leaves the field that has the keyboard focus, so that what it shows becomes the project's
// value before an action reads, saves, replaces or ends the project.
#pragma once

class QWidget;

namespace tavrimond::FocusedFieldCommitter {

// When the focused widget is a text or number field inside the window of `within` (any window
// when `within` is null), focus leaves it and comes back: the field takes its text exactly as
// when the person leaves it with the mouse or Tab, and a text it does not accept is treated
// the same way too. Nothing happens when the focus is elsewhere.
void commit(const QWidget* within);

} // namespace tavrimond::FocusedFieldCommitter
