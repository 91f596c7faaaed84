/*
 * Writes each named pattern as a line of text to one log shared by the whole process. The pattern
 * methods go through Record, which is public so that other vibration code can add its own lines in
 * the same order.
 */
#include "engine/haptics/Haptics.h"

#include "engine/diag/RecentRecord.h"

namespace engine {

namespace {
RecentRecord<std::string>& Log() {
    // Built on first use, so no caller depends on static initialisation order.
    static RecentRecord<std::string> calls(Haptics::kKeptCalls);
    return calls;
}
}  // namespace

void Haptics::Success() {
    Record("pattern success");
}
void Haptics::Warning() {
    Record("pattern warning");
}
void Haptics::Failure() {
    Record("pattern failure");
}
void Haptics::Light() {
    Record("pattern light");
}
void Haptics::Medium() {
    Record("pattern medium");
}
void Haptics::Heavy() {
    Record("pattern heavy");
}
void Haptics::Vibrate() {
    Record("pattern vibrate");
}
void Haptics::Selection() {
    Record("pattern selection");
}

std::vector<std::string> Haptics::Calls() {
    return Log().Entries();
}
std::uint64_t Haptics::CallCount() {
    return Log().total();
}
void Haptics::Record(std::string call) {
    Log().Add(std::move(call));
}
void Haptics::ClearCalls() {
    Log().Clear();
}

}  // namespace engine
