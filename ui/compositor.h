// The compositor's calls: recorded while a frame is drawn, compared with those of the frame last
// composed, and replayed only inside the damage onto the frame image's kept target (the public
// functions are declared in ui/gpu.h).
#pragma once

namespace ui {

// Forgets the frame last composed, so the next one is drawn whole (a new renderer, shutdown).
void compositorReset();

}  // namespace ui
