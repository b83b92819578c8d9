#pragma once
// Who drives the frames. A desktop program loops until the game is done; a browser page may not block, so there
// the browser calls one frame per animation frame and the program's `main` returns at once while the game goes on.

#include <functional>

namespace lb {

/// Calls `frame` until it returns false, then `finish`, whose result is the exit code. On the desktop it returns
/// that code; in the browser it returns at once, and the page ends with that code once the game is done. Both
/// functions may own the game: they live as long as the loop does.
int RunMainLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace lb
