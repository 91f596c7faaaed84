/*
 * Frees SDL surfaces and fonts through the matching library call when their unique_ptr lets go.
 */
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace engine::sdl {

// Owning handles for SDL objects.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
    // Must run before TTF_Quit, so no handle may outlive SDL_ttf.
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TtfFontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

}  // namespace engine::sdl
