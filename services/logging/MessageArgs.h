#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/FormatArg.h"

namespace Palvorn::FilteredLogger {

// A formatted message whose text is built only when an output prints it. It refers to the
// caller's format and values, which live until the logging call returns.
struct MessageArgs {
    static constexpr std::int16_t ArgumentArray = 32767;

    explicit MessageArgs(std::string_view format) : format(format), argsCount(0) {}
    MessageArgs(std::string_view format, engine::FormatArg arg1) : format(format), arg1(arg1), argsCount(1) {}
    MessageArgs(std::string_view format, engine::FormatArg arg1, engine::FormatArg arg2)
        : format(format), arg1(arg1), arg2(arg2), argsCount(2) {}
    MessageArgs(std::string_view format, engine::FormatArg arg1, engine::FormatArg arg2,
                engine::FormatArg arg3)
        : format(format), arg1(arg1), arg2(arg2), arg3(arg3), argsCount(3) {}
    MessageArgs(std::string_view format, std::span<const engine::FormatArg> parameters)
        : format(format), argsCount(ArgumentArray), parameters(parameters) {}

    // The format with its numbered items replaced in the current culture; the format itself for a
    // count of 0 or an unknown count. A format that cannot be applied comes back unchanged, with
    // one error line on the engine console.
    std::string GetMessage() const;

    std::string_view format;
    engine::FormatArg arg1{nullptr};
    engine::FormatArg arg2{nullptr};
    engine::FormatArg arg3{nullptr};
    std::int16_t argsCount;
    std::span<const engine::FormatArg> parameters;
};

}  // namespace Palvorn::FilteredLogger
