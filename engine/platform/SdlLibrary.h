#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace engine {

// The SDL functions the desktop window and real sound use.
// clang-format off
#define TOLVANNE_SDL_FUNCTIONS(X) \
    X(SDL_InitSubSystem) \
    X(SDL_QuitSubSystem) \
    X(SDL_GetError) \
    X(SDL_SetHint) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetDisplayBounds) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyWindow) \
    X(SDL_GetWindowSize) \
    X(SDL_CreateRenderer) \
    X(SDL_DestroyRenderer) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_RenderClear) \
    X(SDL_RenderPresent) \
    X(SDL_RenderCopy) \
    X(SDL_CreateTexture) \
    X(SDL_DestroyTexture) \
    X(SDL_UpdateTexture) \
    X(SDL_PollEvent) \
    X(SDL_WaitEventTimeout) \
    X(SDL_GetWindowSurface) \
    X(SDL_UpdateWindowSurface) \
    X(SDL_UpdateWindowSurfaceRects) \
    X(SDL_ConvertPixels) \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_FreeSurface) \
    X(SDL_UpperBlitScaled) \
    X(SDL_CaptureMouse) \
    X(SDL_OpenURL) \
    X(SDL_OpenAudioDevice) \
    X(SDL_CloseAudioDevice) \
    X(SDL_PauseAudioDevice)
// clang-format on

// SDL loaded at run time, the first time a window or real sound is asked for: SDL and
// the window systems and sound servers it pulls in (some fifty libraries) cost a headless run
// nothing. Call through the members: SdlLibrary::Get()->SDL_CreateWindow(...).
struct SdlLibrary {
#define TOLVANNE_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    TOLVANNE_SDL_FUNCTIONS(TOLVANNE_SDL_MEMBER)
#undef TOLVANNE_SDL_MEMBER

    // The library, loaded once; null (with the reason in error) where SDL cannot be loaded.
    static const SdlLibrary* Get(std::string* error = nullptr);
};

}  // namespace engine
