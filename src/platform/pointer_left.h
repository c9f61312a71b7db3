#pragma once

class QWindow;

// Tells the toolkit that the pointer has left `window`, as the display server would have: the
// widget it believed under the pointer gets its leave, and the pointer's return its enter. For a
// pointer that jumped away (a warp, a fast move out of the window) of which no leave came.
void report_pointer_left(QWindow *window);
