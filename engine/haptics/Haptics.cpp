#include "engine/haptics/Haptics.h"

namespace engine {

namespace {
std::vector<std::string>& Log() {
    static std::vector<std::string> calls;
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

const std::vector<std::string>& Haptics::Calls() {
    return Log();
}
void Haptics::Record(std::string call) {
    Log().push_back(std::move(call));
}
void Haptics::ClearCalls() {
    Log().clear();
}

}  // namespace engine
