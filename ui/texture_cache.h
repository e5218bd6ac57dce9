// The pictures cached on the renderer, and the renderer they live on: painted by cairo on a
// miss or ahead on a worker, kept within a byte budget, every fill named by its own generation.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace ui {

// The renderer the compositor draws with, what it can blend, and the frame being recorded.
struct RendererState {
  SDL_Renderer* sdl = nullptr;
  // Premultiplied "over" where the renderer takes a custom blend mode (GL, GLES2); SDL's software
  // renderer takes none, and there pictures are uploaded with straight alpha for plain blending.
  SDL_BlendMode over = SDL_BLENDMODE_BLEND;
  bool premultiplied = false;
  double scale = 1;
  int64_t frame = 0;
};
RendererState& rendererState();

// The generation of a texture the cache made: given once to each picture filled, never again to
// another, so two frames that name the same generation show the same pixels. 0 for any other.
uint64_t textureGeneration(SDL_Texture* tex);
// A small opaque white picture that quads stretch.
SDL_Texture* whiteTexture();
// A new frame is recorded: textures dropped while the last frame's calls still named them go.
void cacheBeginFrame();
void cacheClear();

// A row of cairo's premultiplied pixels in the form plain blending needs.
void unpremultiplyRow(const uint32_t* src, uint32_t* dst, int n);

}  // namespace ui
