#include "services/logging/ConsoleOutput.h"

#include <cstdio>
#include <mutex>

namespace Palvorn::FilteredLogger::Output {

void ConsoleOutput::Log(std::string_view message, std::uint32_t priority, Severity severity,
                        const engine::Object* /*context*/) {
    Log(message, priority, severity);
}

void ConsoleOutput::Log(std::string_view message, std::uint32_t /*priority*/, Severity severity) {
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    // One line per message even when several threads print at once.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace Palvorn::FilteredLogger::Output
