#pragma once

namespace tolvanne::host {

// SIGINT and SIGTERM ask the game to quit as the player would: the host's loop ends at its next
// frame and the game saves and tears down as on a normal quit. Installed while an instance lives
// (before the window, so the window library leaves them alone); the previous handlers come back
// afterwards. One instance at a time.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // A signal came since the instance was made.
    static bool Received();
};

}  // namespace tolvanne::host
