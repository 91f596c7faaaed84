#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// The desktop host's window: portrait phone proportions (the screen's logical size, 1080×1920 by
// default) scaled to fit the display, resizable, letterboxed. The mouse is touch 0 and keys feed
// Input in logical screen coordinates with the origin at the bottom left; Escape (and the
// Android back key) is the back key. Needs a display: without one Open fails and says to run
// with --headless.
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
    // Shows a rendered frame (any size; it is scaled to the window).
    void Present(const Texture& frame);
    void Close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
};

}  // namespace engine
