// Texture cache and compositor on the SDL renderer, and the frame image laid over it: the
// interface of ui/texture_cache, ui/compositor and ui/frame_image.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstddef>
#include <string>

// Only this module and the shell touch SDL; the rest of ui sees opaque handles.
struct SDL_Renderer;
struct SDL_Texture;

namespace ui {

// Coordinates and sizes are logical pixels unless said; angles are degrees, clockwise.

void gpuInit(SDL_Renderer* renderer);
void gpuShutdown();
void gpuSetScale(double s);  // device pixels per logical pixel; s <= 0 means 1
double gpuScale();
void gpuBeginFrame();
int gpuDrawCalls();  // textured copies since gpuBeginFrame
int gpuCacheSize();
// Bytes the cached pictures hold (4 per device pixel), and what they may hold before idle ones
// are evicted: six windows' worth of the renderer's output, so one frame's pictures always fit.
int64_t gpuCacheBytes();
int64_t gpuCacheBudget();  // 0 without a renderer

// The cached picture for key, painted by paint(cr, user) on a miss or when w × h (device
// pixels) differ from the cached size. The painter's context has the compositor scale as its
// device scale, so it paints in logical pixels. Null without a renderer or when w or h < 1.
SDL_Texture* gpuTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                        void* user);

// Paints the picture for key on a worker thread, so that the next gpuTexture(key, w, h, …) finds
// it painted and only uploads it: for a large picture that a coming frame will need (the next
// level's decoration), so that frame does not pay for the painting. The painter must use cairo
// alone (no text) and `user` is copied (`size` bytes of plain data). One picture is prepared at
// a time; asking for another drops the one not yet taken. Nothing happens when key is cached
// at this size already or being prepared.
void gpuPrepareTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                       const void* user, size_t size);

// Whether gpuTexture(key, w, h, …) would only upload: the picture is cached at that size, or
// painted ahead and finished. A cached picture asked about counts as used in this frame, so that
// a set being gathered for a coming frame is not evicted while the rest is painted.
bool gpuTextureReady(const std::string& key, int w, int h);

void gpuBlit(SDL_Texture* tex, double x, double y, double w, double h, double alpha);
void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha);
// As gpuBlitRotated, with the picture's colours multiplied by colour: a white picture shows in
// that colour, a black one stays black.
void gpuBlitTinted(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                   unsigned colour, double alpha);
// A solid rectangle centred at (cx, cy); never thinner than one device pixel.
void gpuQuad(double cx, double cy, double w, double h, double angle, unsigned color, double alpha);
void gpuClip(double x, double y, double w, double h);
void gpuClipReset();

// Cache capacity from the value of MIRELTO_TEXCAP: its leading decimal digits, or 400 when it is
// missing, does not start with a digit, or is 0.
int gpuParseTexCap(const char* value);

// The full-window cairo image everything but the compositor draws into, the streaming texture
// that shows it and the window as last composed. Owned by whoever runs frames (the frame loop,
// the test harness); made by gpuFrameImageEnsure, freed by gpuFrameImageDestroy.
struct FrameImage;

// What a frame changes against the frame last composed.
struct FrameChange {
  bool calls = false;  // the compositor's calls differ, or a picture they show was filled anew
  int tiles = 0;       // tiles of the frame image that differ (64 × 16 device pixels each)
  bool any() const { return calls || tiles > 0; }
};

// Makes frame (made anew when null) exactly pw × ph device pixels, remade on a size change.
// False, and frame null, when any part of it cannot be made.
bool gpuFrameImageEnsure(FrameImage*& frame, SDL_Renderer* renderer, int pw, int ph);
// A new context on the image, cleared to transparent and scaled by the display scale, so frame
// drawing is in logical pixels. The caller destroys it before comparing or composing.
cairo_t* gpuFrameImageBegin(FrameImage* frame, double scale);
// Compares this frame with the one last composed and uploads the changed tiles of its image.
// Copies, quads and clips are only recorded while a frame is drawn, so an unchanged frame has
// cost the renderer nothing when the caller then skips composing and presenting it.
FrameChange gpuFrameCompare(FrameImage* frame);
// Draws the frame on the window, as the compositor's calls on black with the frame image laid
// over them, redrawing only where it differs from the frame last composed (comparing first if
// the caller did not). The whole window is drawn, whatever its buffers held. The caller presents.
void gpuComposeFrame(FrameImage* frame, SDL_Renderer* renderer);
void gpuFrameImageDestroy(FrameImage*& frame);
// On by default. Off, every frame counts as changed, its whole image is uploaded and the whole
// window redrawn, so a test can check that saving never changes a presented picture.
void gpuSetFrameSaving(bool on);
// Bytes of frame image uploaded since the program started.
int64_t gpuUploadedBytes();

}  // namespace ui
