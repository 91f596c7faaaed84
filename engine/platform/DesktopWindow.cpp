/*
 * Shows finished frames in an SDL window and turns the window's events into engine input. Opening
 * loads SDL, starts video, sizes the window and picks one of two output paths: the window's own
 * surface, or a renderer with a streaming texture. Pumping events refreshes the sizes used to
 * convert mouse positions, feeds pointer and key input, and notes when the window needs a whole
 * frame again. Presenting then copies all of a frame, or just the changed regions where the
 * surface matches it. Everything made while opening is undone in reverse order on closing.
 */
#include "engine/platform/DesktopWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {
namespace {
// Only made once SDL is loaded.
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SdlLibrary::Get()->SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SdlLibrary::Get()->SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SdlLibrary::Get()->SDL_DestroyTexture(t); }
};

// The three ranges rely on KeyCode numbering letters, digits and function keys in an unbroken row,
// as SDL does: SDLK_c is SDLK_a + 2 and becomes A + 2. A key without a counterpart gives None,
// which PumpEvents drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        // The back key of a phone or browser keyboard acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}
}  // namespace

// Members are destroyed from last to first, so the texture goes before the renderer and the
// renderer before the window, the order SDL needs and Close follows.
struct DesktopWindow::Impl {
    const SdlLibrary* sdl = nullptr;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    // Size the texture was made with; Present makes a new one when a frame differs from it.
    int texW = 0, texH = 0;
    // Frames go straight into the window's surface where the platform gives one (no GL behind
    // it); the renderer is the fallback.
    bool useSurface = false;
    int pixelW = 1, pixelH = 1;  // the window's drawable size
    int pointW = 1, pointH = 1;  // its size in the units of mouse events (differs on high-dpi displays)
    // True from a left press to its release. Moves and releases outside that span are ignored.
    bool pointerDown = false;
    // Set once the video subsystem has started, so that Close shuts it down exactly when Open
    // started it.
    bool videoInit = false;

    // Reads both sizes again. A failed query leaves the previous values in place.
    void UpdateSize() {
        if (useSurface) {
            SDL_Surface* surface = sdl->SDL_GetWindowSurface(window.get());
            if (!surface) return;
            pixelW = surface->w, pixelH = surface->h;
        } else if (sdl->SDL_GetRendererOutputSize(renderer.get(), &pixelW, &pixelH) != 0) {
            return;
        }
        sdl->SDL_GetWindowSize(window.get(), &pointW, &pointH);
        // At least 1 each, because ToScreen divides by the point size and clamps to the pixel size
        // minus one.
        pixelW = std::max(1, pixelW), pixelH = std::max(1, pixelH);
        pointW = std::max(1, pointW), pointH = std::max(1, pointH);
    }
    // Screen pixel (origin bottom-left) of a window event position.
    Vector2 ToScreen(int x, int y) const {
        // Scales points to pixels. In a window of 540 by 960 points and 1080 by 1920 pixels, the
        // event (100, 100) becomes pixel (200, 200) from the top left, and then (200, 1719) from
        // the bottom left.
        const float px = static_cast<float>(x) * static_cast<float>(pixelW) / static_cast<float>(pointW);
        const float py = static_cast<float>(y) * static_cast<float>(pixelH) / static_cast<float>(pointH);
        // While the mouse is captured, positions may lie outside the window; they are held to its
        // edge.
        const float fx = std::clamp(px, 0.f, static_cast<float>(pixelW - 1));
        const float fy = std::clamp(py, 0.f, static_cast<float>(pixelH - 1));
        return {fx, static_cast<float>(pixelH - 1) - fy};
    }
};

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}
DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::isOpen() const {
    return impl_ && impl_->window != nullptr;
}

// Returns true at once if the window is already open. Each failure after that goes through fail,
// so a half-finished setup is taken down and Open can be tried again.
bool DesktopWindow::Open(const std::string& title, std::string* error) {
    auto fail = [&](const std::string& why) {
        // The reason is already a finished string when this runs, so the SDL calls in Close cannot
        // replace the error text it was built from.
        if (error) *error = why + " (run with --headless to play without a window)";
        Close();
        return false;
    };
    if (isOpen()) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing. Checking here gives a clear message
    // before SDL is loaded at all.
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return fail("No display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    std::string why;
    impl_->sdl = SdlLibrary::Get(&why);
    if (!impl_->sdl) return fail(why);
    const SdlLibrary& sdl = *impl_->sdl;
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("Cannot start video: ") + sdl.SDL_GetError());
    impl_->videoInit = true;
    // Clears a close request left from an earlier window, which would otherwise end the new one at
    // once.
    closeRequested_ = false;

    const int logicalW = std::max(1, Screen::width());
    const int logicalH = std::max(1, Screen::height());
    // Fit the portrait screen into the display, leaving room for panels and decorations.
    SDL_Rect usable{0, 0, 1280, 800};
    // If the area without panels is not known, the whole display is used; the starting 1280 by 800
    // is there for when neither query fills it in.
    if (sdl.SDL_GetDisplayUsableBounds(0, &usable) != 0) sdl.SDL_GetDisplayBounds(0, &usable);
    // The smallest factor wins, and 1 keeps the window from growing beyond the logical size. For
    // 1080 by 1920 on a 1920 by 1080 display the height decides: 0.9 * 1080 / 1920 is about 0.506,
    // a window of roughly 546 by 972.
    const float scale = std::min({1.f, 0.9f * static_cast<float>(usable.h) / static_cast<float>(logicalH),
                                  0.9f * static_cast<float>(usable.w) / static_cast<float>(logicalW)});
    const int w = std::max(1, static_cast<int>(static_cast<float>(logicalW) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(logicalH) * scale));

    // With high-dpi allowed, the drawable size in pixels can exceed the size asked for here, which
    // is why both are tracked.
    impl_->window.reset(sdl.SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                             h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!impl_->window) return fail(std::string("Cannot open a window: ") + sdl.SDL_GetError());
    // The surface must be the window system's own memory (shared with the X server), not a
    // texture SDL draws through software GL threads of its own.
    sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The hint has to be in place before this first request, since it decides how SDL builds the
    // surface. Success settles the path: a window is used with its surface or with a renderer, not
    // both.
    if (sdl.SDL_GetWindowSurface(impl_->window.get()) != nullptr) {
        impl_->useSurface = true;
        impl_->UpdateSize();
        sdl.SDL_UpdateWindowSurface(impl_->window.get());
        return true;
    }
    // SDL reads this when a texture is created, so it must be set before Present makes one.
    sdl.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // a frame drawn before a resize is stretched
    // Asks for a renderer that waits for the display's refresh, then falls back to software
    // drawing before giving up.
    impl_->renderer.reset(sdl.SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    if (!impl_->renderer)
        impl_->renderer.reset(sdl.SDL_CreateRenderer(impl_->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!impl_->renderer) return fail(std::string("Cannot draw into the window: ") + sdl.SDL_GetError());
    impl_->UpdateSize();
    // Shows black until the first real frame arrives.
    sdl.SDL_SetRenderDrawColor(impl_->renderer.get(), 0, 0, 0, 255);
    sdl.SDL_RenderClear(impl_->renderer.get());
    sdl.SDL_RenderPresent(impl_->renderer.get());
    return true;
}

// The size as of the last refresh, in Open or PumpEvents, and 0 without a window.
int DesktopWindow::pixelWidth() const {
    return isOpen() ? impl_->pixelW : 0;
}
int DesktopWindow::pixelHeight() const {
    return isOpen() ? impl_->pixelH : 0;
}

void DesktopWindow::OpenUrl(const std::string& url) {
    // Needs no open window. If SDL cannot be loaded the address is dropped silently.
    if (const SdlLibrary* sdl = SdlLibrary::Get()) sdl->SDL_OpenURL(url.c_str());
}

void DesktopWindow::PumpEvents() {
    if (!isOpen()) return;
    const SdlLibrary& sdl = *impl_->sdl;
    // Done before the events are read, so their positions are converted with the current size.
    impl_->UpdateSize();
    SDL_Event ev;
    // Empties the queue, so several presses and releases in one frame are fed in the order they
    // came.
    while (sdl.SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                // Uncovered or resized: what the window showed is gone.
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    presentNeeded_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Other buttons are ignored, and a second press before the release is not fed
                // again.
                if (ev.button.button == SDL_BUTTON_LEFT && !impl_->pointerDown) {
                    impl_->pointerDown = true;
                    // Capturing keeps motion and the release coming when the pointer leaves the
                    // window mid-drag; without it the press could stay down.
                    sdl.SDL_CaptureMouse(SDL_TRUE);
                    Input::FeedPointerDown(impl_->ToScreen(ev.button.x, ev.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button held is not reported, as on a touch screen.
                if (impl_->pointerDown) Input::FeedPointerMove(impl_->ToScreen(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && impl_->pointerDown) {
                    impl_->pointerDown = false;
                    sdl.SDL_CaptureMouse(SDL_FALSE);
                    Input::FeedPointerUp(impl_->ToScreen(ev.button.x, ev.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // The system's auto-repeat is dropped, so a held key is fed as one press.
                if (!ev.key.repeat)
                    if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) Input::FeedKeyDown(k);
                break;
            case SDL_KEYUP:
                if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) Input::FeedKeyUp(k);
                break;
            default:
                break;
        }
    }
}

void DesktopWindow::WaitForEvent(int milliseconds) {
    // With no event to fill in, SDL leaves what arrived in the queue, where PumpEvents finds it.
    if (isOpen() && milliseconds > 0) impl_->sdl->SDL_WaitEventTimeout(nullptr, milliseconds);
}

void DesktopWindow::Present(const Texture& frame) {
    if (!isOpen() || frame.width() <= 0 || frame.height() <= 0) return;
    const SdlLibrary& sdl = *impl_->sdl;
    presentNeeded_ = false;
    if (impl_->useSurface) {
        // Asked for on each call because a resize makes the earlier surface invalid.
        SDL_Surface* surface = sdl.SDL_GetWindowSurface(impl_->window.get());
        if (!surface) return;
        const void* pixels = frame.pixels().data();
        if (surface->w == frame.width() && surface->h == frame.height()) {
            // Same size: the pixels are copied row by row into the surface's own format. Frame
            // rows are width * 4 bytes, while the surface's pitch may include padding.
            sdl.SDL_ConvertPixels(frame.width(), frame.height(), SDL_PIXELFORMAT_RGBA32, pixels,
                                  frame.width() * 4, surface->format->format, surface->pixels,
                                  surface->pitch);
        } else if (SDL_Surface* from = sdl.SDL_CreateRGBSurfaceWithFormatFrom(
                       const_cast<void*>(pixels), frame.width(), frame.height(), 32, frame.width() * 4,
                       SDL_PIXELFORMAT_RGBA32)) {
            // A frame drawn before a resize, stretched until the next one is drawn at the new size.
            sdl.SDL_UpperBlitScaled(from, nullptr, surface, nullptr);
            // Frees just the wrapper; the pixels still belong to the frame.
            sdl.SDL_FreeSurface(from);
        }
        sdl.SDL_UpdateWindowSurface(impl_->window.get());
        return;
    }
    SDL_Renderer* r = impl_->renderer.get();
    // The texture is reused from frame to frame and rebuilt for a new frame size.
    if (!impl_->texture || impl_->texW != frame.width() || impl_->texH != frame.height()) {
        impl_->texture.reset(sdl.SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                                   frame.width(), frame.height()));
        // Nothing is drawn this time; as the texture is empty, the next call tries again.
        if (!impl_->texture) return;
        impl_->texW = frame.width();
        impl_->texH = frame.height();
    }
    sdl.SDL_UpdateTexture(impl_->texture.get(), nullptr, frame.pixels().data(), frame.width() * 4);
    sdl.SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    sdl.SDL_RenderClear(r);
    // No source or target rectangle means the whole texture over the whole window, stretched if
    // the sizes differ.
    sdl.SDL_RenderCopy(r, impl_->texture.get(), nullptr, nullptr);
    sdl.SDL_RenderPresent(r);
}

void DesktopWindow::PresentRegions(const Texture& frame, const std::vector<PixelRect>& regions) {
    if (!isOpen()) return;
    const SdlLibrary& sdl = *impl_->sdl;
    SDL_Surface* surface = impl_->useSurface ? sdl.SDL_GetWindowSurface(impl_->window.get()) : nullptr;
    // Copying parts works only on a surface of the frame's size whose other pixels are still good.
    // Otherwise, after an expose, on a resize or with a renderer, the whole frame is shown.
    if (presentNeeded_ || !surface || surface->w != frame.width() || surface->h != frame.height()) {
        Present(frame);
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(regions.size());
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(frame.pixels().data());
    const int pitch = frame.width() * 4;
    for (const auto& r : regions) {
        // Cuts the region to the frame, so the copy stays inside both buffers: x -5 with width 20
        // becomes 0 to 15.
        const int x0 = std::clamp(r.x, 0, frame.width()), x1 = std::clamp(r.x + r.width, 0, frame.width());
        const int y0 = std::clamp(r.y, 0, frame.height()), y1 = std::clamp(r.y + r.height, 0, frame.height());
        // Nothing is left of a region that is empty or lies outside the frame.
        if (x0 >= x1 || y0 >= y1) continue;
        // Texture rows and window rows both count from the top.
        const SDL_Rect rect{x0, frame.height() - y1, x1 - x0, y1 - y0};
        // Regions count y from the bottom: in a frame 100 high, y 10 with height 20 is window rows
        // 70 to 89. Source and target step by their own pitch and pixel size, since the surface's
        // format need not use 4 bytes.
        const int bytesPerPixel = surface->format->BytesPerPixel;
        sdl.SDL_ConvertPixels(
            rect.w, rect.h, SDL_PIXELFORMAT_RGBA32,
            pixels + static_cast<std::ptrdiff_t>(rect.y) * pitch + rect.x * 4, pitch, surface->format->format,
            static_cast<std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(rect.y) * surface->pitch + rect.x * bytesPerPixel,
            surface->pitch);
        rects.push_back(rect);
    }
    // Sends just the converted rectangles to the window in one call, and makes no call when none
    // remain.
    if (!rects.empty())
        sdl.SDL_UpdateWindowSurfaceRects(impl_->window.get(), rects.data(), static_cast<int>(rects.size()));
}

// Can be called at any stage and more than once: after a failed Open, by hand or from the
// destructor. While SDL is not loaded, pointerDown and videoInit are false and the pointers empty,
// so sdl is not used.
void DesktopWindow::Close() {
    if (!impl_) return;
    if (impl_->pointerDown) impl_->sdl->SDL_CaptureMouse(SDL_FALSE);
    impl_->pointerDown = false;
    // Destroying a renderer also destroys its textures, and both depend on the window, so this
    // order keeps each handle valid until its own turn. The window's surface goes with the window.
    impl_->texture.reset();
    impl_->renderer.reset();
    impl_->useSurface = false;
    impl_->window.reset();
    if (impl_->videoInit) {
        // Last, because the window must be gone before video shuts down.
        impl_->sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl_->videoInit = false;
    }
}

}  // namespace engine
