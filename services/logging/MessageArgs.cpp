/*
 * Builds the text of a deferred log message by choosing its arguments from argsCount and applying
 * the format.
 */
#include "services/logging/MessageArgs.h"

#include <array>

#include "engine/diag/Debug.h"
#include "engine/text/CultureInfo.h"
#include "engine/text/Format.h"
#include "engine/text/FormatError.h"

namespace Palvorn::FilteredLogger {

std::string MessageArgs::GetMessage() const {
    std::span<const engine::FormatArg> args;
    // Declared outside the branch because args may point into it until formatting ends. A count of
    // 2 exposes arg1 and arg2; a count of 0 returns the format as it is, so a "{0}" in it stays
    // literal.
    const std::array<engine::FormatArg, 3> inline_{arg1, arg2, arg3};
    if (argsCount >= 1 && argsCount <= 3)
        args = std::span<const engine::FormatArg>(inline_.data(), static_cast<size_t>(argsCount));
    else if (argsCount == ArgumentArray)
        args = parameters;
    else
        return std::string(format);

    std::string out;
    engine::FormatError error;
    if (engine::text::TryFormatTo(out, engine::CultureInfo::Current(), format, args, &error)) return out;
    engine::Debug::LogError("Log message format \"" + std::string(format) +
                            "\" could not be applied at position " + std::to_string(error.position) + ": " +
                            std::string(error.message()));
    return std::string(format);
}

}  // namespace Palvorn::FilteredLogger
