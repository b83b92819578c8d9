#pragma once
// The size of the window's drawable area in pixels (1280×720 in headless runs unless set otherwise).

namespace lb {

namespace Screen {
int width();
int height();
/// Called by the window when it opens or resizes, and by tests.
void setSize(int width, int height);
}  // namespace Screen

}  // namespace lb
