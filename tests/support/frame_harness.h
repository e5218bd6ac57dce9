// A headless frame for tests and benchmarks: a software renderer on a memory surface plus the
// cairo frame image, run by the frame loop's own frame functions and governor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/governor.h"
#include "ui/ctx.h"
#include "ui/gpu.h"

struct SDL_Surface;

namespace ui {
struct Game;
}  // namespace ui

namespace testsupport {

// Owns the compositor while it lives (gpuInit in the constructor, gpuShutdown in the
// destructor), so only one harness may exist at a time.
class FrameHarness {
 public:
  // A frame of width × height logical pixels at a display scale; the device size is
  // lround(width·scale) × lround(height·scale).
  FrameHarness(int width, int height, double scale = 1);
  // The same on a window's renderer the caller owns (at least width × height, scale 1): each
  // composed frame is read back before it is presented, as the window shows it.
  FrameHarness(SDL_Renderer* window, int width, int height);
  ~FrameHarness();
  FrameHarness(const FrameHarness&) = delete;
  FrameHarness& operator=(const FrameHarness&) = delete;

  bool ok() const { return renderer_ != nullptr && frame_ != nullptr; }

  // Starts a frame as the frame loop does: transparent frame image scaled to logical pixels,
  // compositor scale and frame, renderer cleared to opaque black. Input set in ctx.in before
  // this call is this frame's input.
  ui::Ctx& begin(double time = 0, double dt = 1.0 / 60);
  // Ends it as the frame loop does: compared with the frame last composed, and composed only if
  // the governor presents it (it changed, or a present was asked for): the frame image laid over
  // the compositor's calls. Resets ctx.in.
  void end();
  // A whole frame of the game, as the frame loop runs it: begin, the game's part, end.
  void play(ui::Game& game, double time, double dt = 1.0 / 60);
  // What end() found changed, and whether it composed the frame.
  const ui::FrameChange& lastChange() const { return change_; }
  bool presented() const { return presented_; }
  // The next end() composes even an unchanged frame, as the loop does when the window returns.
  void mustPresent() { governor_.forcePresent(); }

  // A composed device pixel as 0xAARRGGBB (opaque, since the renderer is cleared black).
  uint32_t pixel(int x, int y) const;
  bool writePng(const std::string& path) const;

  int deviceWidth() const { return pw_; }
  int deviceHeight() const { return ph_; }
  double scale() const { return scale_; }
  SDL_Renderer* renderer() const { return renderer_; }

  ui::Ctx ctx;

 private:
  int pw_ = 0, ph_ = 0;
  double scale_ = 1;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsRenderer_ = true;
  std::vector<uint32_t> readBack_;  // a window's frame, row by row
  ui::FrameImage* frame_ = nullptr;
  ui::FrameChange change_;
  bool presented_ = false;
  app::FrameGovernor governor_;
};

// Channels of a 0xAARRGGBB pixel.
inline int red(uint32_t p) { return (p >> 16) & 0xFF; }
inline int green(uint32_t p) { return (p >> 8) & 0xFF; }
inline int blue(uint32_t p) { return p & 0xFF; }
inline int alpha(uint32_t p) { return (p >> 24) & 0xFF; }

}  // namespace testsupport
