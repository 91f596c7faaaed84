#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// The desktop host's window: opens in portrait phone proportions (the screen's size, 1080×1920 by
// default) scaled to fit the display, resizable. Frames are drawn at the window's own pixel
// size (the host makes that the screen's size). The mouse is touch 0 and keys feed Input in
// screen pixels with the origin at the bottom left; Escape (and the Android back key) is the
// back key. Needs a display (and SDL2, loaded when the window opens): without one Open fails
// and says to run with --headless.
class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    bool Open(const std::string& title, std::string* error);
    // Feeds the window's pending events to Input; a close becomes closeRequested().
    void PumpEvents();
    bool closeRequested() const { return closeRequested_; }
    // The window's drawable size in pixels, as of the last PumpEvents (0 when closed).
    int pixelWidth() const;
    int pixelHeight() const;
    // Shows a rendered frame (any size; it is scaled to the window).
    void Present(const Texture& frame);
    // Shows only these screen rectangles (pixels, origin bottom-left) of a frame at the window's
    // size; the whole frame where the window needs it whole.
    void PresentRegions(const Texture& frame, const std::vector<PixelRect>& regions);
    // Whether the window lost what it showed (uncovered, resized) since the last Present.
    bool presentNeeded() const { return presentNeeded_; }
    // Sleeps until an event arrives or the time is up, leaving the event for PumpEvents.
    void WaitForEvent(int milliseconds);
    // Opens a web address in the desktop's browser.
    static void OpenUrl(const std::string& url);
    void Close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    bool presentNeeded_ = true;
};

}  // namespace engine
