/*
 * Turns SIGINT and SIGTERM into one process-wide flag that the host polls between frames, and puts
 * the earlier signal handlers back when the object is destroyed.
 */
#include "app/host/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace tolvanne::host {
namespace {

std::atomic<bool> g_received{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void OnQuitSignal(int) {
    g_received.store(true);
}

}  // namespace

QuitSignals::QuitSignals() {
    // Cleared before the handlers go in, so a signal that arrives right after they are installed
    // is not wiped out.
    g_received.store(false);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits resume: the loop looks at the flag between frames.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
}

bool QuitSignals::Received() {
    return g_received.load();
}

}  // namespace tolvanne::host
