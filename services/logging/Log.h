/*
 * Offers the static calls that code logs through and narrows them to three private Write
 * overloads: finished text, a format with its arguments, and a deferred builder. The method name
 * fixes the severity, a missing priority becomes Logger::DefaultPriority and a missing context
 * becomes null. Calls with separate format arguments pass through WriteFormat first, while those
 * with a span build their MessageArgs directly. The call site travels inside LogText or
 * LogBuilder, so these wrappers are not taken for the caller.
 */
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/text/FormatArg.h"
#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/LogBuilder.h"
#include "services/logging/LogText.h"
#include "services/logging/Logger.h"
#include "services/logging/MessageArgs.h"
#include "services/logging/Severity.h"

namespace engine {
// Only pointers to it are passed on here, so the declaration is enough.
class Object;
}

namespace Palvorn::FilteredLogger {

// Values a composite format takes: numbers, texts, characters, enumerations and ToString types.
template <class... A>
concept FormatArguments = (std::constructible_from<engine::FormatArg, const A&> && ...);

// The publisher layers' logging facade over the one process-wide Logger, made on first use.
// Callers pass no category: the logger derives it from the calling method when a filter needs it.
class Log {
public:
    // The logger; none only for calls made from inside its own construction.
    static Logger* GetLogger();
    // False only for calls made from inside the logger's construction; the first use creates it.
    static bool IsCreated();
    // True on every thread while the creation runs. Unlike IsCreated, it only reads a flag and
    // never starts the creation.
    static bool IsConstructing();

    // Also false when asked from inside the logger's construction, whatever the setting will be.
    static bool AutogenerateCategories();
    // Has no effect from inside the logger's construction, because there is no logger to change
    // yet.
    static void SetAutogenerateCategories(bool on);
    // A call from inside the logger's construction is dropped without an error, so the
    // configuration has to be added later.
    static void AddConfig(const std::shared_ptr<ILoggerOutputConfig>& config, CallSite site = {});
    // Takes a plain pointer because it only identifies the entry: pass the same object that was
    // added, not an equal copy.
    static void RemoveConfig(const ILoggerOutputConfig* config);

    // The default configuration's decision for a message without categories; yes without one.
    static bool CanDisplayLog(Severity severity);
    // Category entries are left out of the question, so a message logged afterwards may be decided
    // differently by an entry for its class.
    static bool CanDisplayLog(std::uint32_t priority, Severity severity);
    // That registered configuration's decision without categories; yes when it is not registered.
    static bool CanDisplayLog(const ILoggerOutputConfig* config, Severity severity);
    // Answers for this one configuration only; a no does not mean that other outputs stay silent.
    static bool CanDisplayLog(const ILoggerOutputConfig* config, std::uint32_t priority, Severity severity);

    // The site comes from the LogText itself. Taking it here instead would name this method as the
    // origin of the message.
    static void Info(const LogText& message) { Write(Severity::Info, message, Logger::DefaultPriority); }
    // A literal 0 as the second argument fits both a priority and a null context and does not
    // compile; pass std::uint32_t{0}.
    static void Info(const LogText& message, std::uint32_t priority) {
        Write(Severity::Info, message, priority);
    }
    // A null context is allowed and has the same effect as the call without one, since Write then
    // picks the logger call that takes no context.
    static void Info(const LogText& message, const engine::Object* context) {
        Write(Severity::Info, message, Logger::DefaultPriority, context);
    }
    static void Info(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Info, message, priority, context);
    }
    // The builder is not run here. Write hands it to the logger unrun, or runs it once itself when
    // the logger is still being built.
    static void Info(const LogBuilder& builder) { Write(Severity::Info, builder, Logger::DefaultPriority); }
    static void Info(const LogBuilder& builder, std::uint32_t priority) {
        Write(Severity::Info, builder, priority);
    }
    static void Info(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Info, builder, Logger::DefaultPriority, context);
    }
    // The builder's captures need to stay valid only as long as the logger may call it; the
    // temporary LogBuilder itself lasts until this call returns.
    static void Info(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Info, builder, priority, context);
    }

    // The Warning family has the same eight forms as Info, four for text and four for builders, so
    // a new form belongs in all three families.
    static void Warning(const LogText& message) {
        Write(Severity::Warning, message, Logger::DefaultPriority);
    }
    static void Warning(const LogText& message, std::uint32_t priority) {
        Write(Severity::Warning, message, priority);
    }
    static void Warning(const LogText& message, const engine::Object* context) {
        Write(Severity::Warning, message, Logger::DefaultPriority, context);
    }
    static void Warning(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Warning, message, priority, context);
    }
    // A lambda returning text converts to LogBuilder in the caller's argument list, and that is
    // where its location is recorded.
    static void Warning(const LogBuilder& builder) {
        Write(Severity::Warning, builder, Logger::DefaultPriority);
    }
    static void Warning(const LogBuilder& builder, std::uint32_t priority) {
        Write(Severity::Warning, builder, priority);
    }
    static void Warning(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Warning, builder, Logger::DefaultPriority, context);
    }
    static void Warning(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Warning, builder, priority, context);
    }

    // Severity is the only difference from Info and Warning here; an Error gets no raised
    // priority, so a minimum priority has to be met by the argument.
    static void Error(const LogText& message) { Write(Severity::Error, message, Logger::DefaultPriority); }
    static void Error(const LogText& message, std::uint32_t priority) {
        Write(Severity::Error, message, priority);
    }
    static void Error(const LogText& message, const engine::Object* context) {
        Write(Severity::Error, message, Logger::DefaultPriority, context);
    }
    static void Error(const LogText& message, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Error, message, priority, context);
    }
    // Prefer this form when the text is costly to build, but keep side effects out of it: it may
    // run once per accepting output, or not at all.
    static void Error(const LogBuilder& builder) { Write(Severity::Error, builder, Logger::DefaultPriority); }
    static void Error(const LogBuilder& builder, std::uint32_t priority) {
        Write(Severity::Error, builder, priority);
    }
    static void Error(const LogBuilder& builder, const engine::Object* context) {
        Write(Severity::Error, builder, Logger::DefaultPriority, context);
    }
    static void Error(const LogBuilder& builder, std::uint32_t priority, const engine::Object* context) {
        Write(Severity::Error, builder, priority, context);
    }
    // The constraint rejects an unsuitable argument at the call rather than deep inside
    // WriteFormat. With no arguments it still holds, and the text is then treated as a format,
    // unlike in Info.
    template <class... A>
    requires FormatArguments<A...>
    static void InfoFormat(const LogText& format, const A&... args) {
        WriteFormat(Severity::Info, format, Logger::DefaultPriority, nullptr, args...);
    }
    // The priority stands before the format because a number after it is an argument:
    // InfoFormat(3u, "Loaded {0}", 7) logs 7 at priority 3, while InfoFormat("Loaded {0}", 3u)
    // logs 3 at the default priority.
    template <class... A>
    requires FormatArguments<A...>
    static void InfoFormat(std::uint32_t priority, const LogText& format, const A&... args) {
        WriteFormat(Severity::Info, format, priority, nullptr, args...);
    }
    // The context also has to come first; after the format it would be treated as a value to
    // insert.
    template <class... A>
    requires FormatArguments<A...>
    static void InfoFormat(const engine::Object* context, const LogText& format, const A&... args) {
        WriteFormat(Severity::Info, format, Logger::DefaultPriority, context, args...);
    }
    // With both present the order is priority, context, format, then the values.
    template <class... A>
    requires FormatArguments<A...>
    static void InfoFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                           const A&... args) {
        WriteFormat(Severity::Info, format, priority, context, args...);
    }
    // For argument lists whose length is known only at run time. Without the FormatArguments
    // constraint, a std::vector of FormatArg would match the variadic overload better than this
    // one.
    static void InfoFormat(const LogText& format, std::span<const engine::FormatArg> parameters) {
        Write(Severity::Info, MessageArgs(format.text(), parameters), Logger::DefaultPriority, nullptr,
              format.site());
    }
    // The site is passed separately because MessageArgs is built from the text and parameters
    // alone.
    static void InfoFormat(std::uint32_t priority, const LogText& format,
                           std::span<const engine::FormatArg> parameters) {
        Write(Severity::Info, MessageArgs(format.text(), parameters), priority, nullptr, format.site());
    }
    // The span only views the caller's elements, which must stay alive during the call.
    static void InfoFormat(const engine::Object* context, const LogText& format,
                           std::span<const engine::FormatArg> parameters) {
        Write(Severity::Info, MessageArgs(format.text(), parameters), Logger::DefaultPriority, context,
              format.site());
    }
    static void InfoFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                           std::span<const engine::FormatArg> parameters) {
        Write(Severity::Info, MessageArgs(format.text(), parameters), priority, context, format.site());
    }

    // The values are taken by const reference and turned into FormatArg only in WriteFormat, so a
    // filtered-out message still pays for that conversion, though not for formatting in this
    // class.
    template <class... A>
    requires FormatArguments<A...>
    static void WarningFormat(const LogText& format, const A&... args) {
        WriteFormat(Severity::Warning, format, Logger::DefaultPriority, nullptr, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void WarningFormat(std::uint32_t priority, const LogText& format, const A&... args) {
        WriteFormat(Severity::Warning, format, priority, nullptr, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void WarningFormat(const engine::Object* context, const LogText& format, const A&... args) {
        WriteFormat(Severity::Warning, format, Logger::DefaultPriority, context, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void WarningFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                              const A&... args) {
        WriteFormat(Severity::Warning, format, priority, context, args...);
    }
    // An empty span is passed on as it is, with the text still treated as a format.
    static void WarningFormat(const LogText& format, std::span<const engine::FormatArg> parameters) {
        Write(Severity::Warning, MessageArgs(format.text(), parameters), Logger::DefaultPriority, nullptr,
              format.site());
    }
    static void WarningFormat(std::uint32_t priority, const LogText& format,
                              std::span<const engine::FormatArg> parameters) {
        Write(Severity::Warning, MessageArgs(format.text(), parameters), priority, nullptr, format.site());
    }
    static void WarningFormat(const engine::Object* context, const LogText& format,
                              std::span<const engine::FormatArg> parameters) {
        Write(Severity::Warning, MessageArgs(format.text(), parameters), Logger::DefaultPriority, context,
              format.site());
    }
    static void WarningFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                              std::span<const engine::FormatArg> parameters) {
        Write(Severity::Warning, MessageArgs(format.text(), parameters), priority, context, format.site());
    }

    // ErrorFormat("{0}/{1}", 2, 5) reaches WriteFormat with two values, the default priority and a
    // null context.
    template <class... A>
    requires FormatArguments<A...>
    static void ErrorFormat(const LogText& format, const A&... args) {
        WriteFormat(Severity::Error, format, Logger::DefaultPriority, nullptr, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void ErrorFormat(std::uint32_t priority, const LogText& format, const A&... args) {
        WriteFormat(Severity::Error, format, priority, nullptr, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void ErrorFormat(const engine::Object* context, const LogText& format, const A&... args) {
        WriteFormat(Severity::Error, format, Logger::DefaultPriority, context, args...);
    }
    template <class... A>
    requires FormatArguments<A...>
    static void ErrorFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                            const A&... args) {
        WriteFormat(Severity::Error, format, priority, context, args...);
    }
    // Skips WriteFormat, since the values are already FormatArg objects and need no conversion.
    static void ErrorFormat(const LogText& format, std::span<const engine::FormatArg> parameters) {
        Write(Severity::Error, MessageArgs(format.text(), parameters), Logger::DefaultPriority, nullptr,
              format.site());
    }
    static void ErrorFormat(std::uint32_t priority, const LogText& format,
                            std::span<const engine::FormatArg> parameters) {
        Write(Severity::Error, MessageArgs(format.text(), parameters), priority, nullptr, format.site());
    }
    static void ErrorFormat(const engine::Object* context, const LogText& format,
                            std::span<const engine::FormatArg> parameters) {
        Write(Severity::Error, MessageArgs(format.text(), parameters), Logger::DefaultPriority, context,
              format.site());
    }
    static void ErrorFormat(std::uint32_t priority, const engine::Object* context, const LogText& format,
                            std::span<const engine::FormatArg> parameters) {
        Write(Severity::Error, MessageArgs(format.text(), parameters), priority, context, format.site());
    }

private:
    // Shared end of the variadic calls. It has no constraint of its own because the public
    // overloads have already checked the types.
    template <class... A>
    static void WriteFormat(Severity severity, const LogText& format, std::uint32_t priority,
                            const engine::Object* context, const A&... args) {
        // Only the chosen branch is compiled, so the direct MessageArgs call never sees more than
        // three values. Two values go in directly; five become an array of five.
        if constexpr (sizeof...(A) <= 3) {
            // The FormatArg temporaries live until Write returns.
            Write(severity, MessageArgs(format.text(), engine::FormatArg(args)...), priority, context,
                  format.site());
        } else {
            // A named local, because the span below only points into it and must stay valid
            // throughout Write.
            const std::array<engine::FormatArg, sizeof...(A)> list{engine::FormatArg(args)...};
            Write(severity, MessageArgs(format.text(), std::span<const engine::FormatArg>(list)), priority,
                  context, format.site());
        }
    }
    // Context and site have no defaults, so each format call has to pass on the site of its
    // LogText.
    static void Write(Severity severity, const MessageArgs& message, std::uint32_t priority,
                      const engine::Object* context, const CallSite& site);
    static void Write(Severity severity, const LogText& message, std::uint32_t priority,
                      const engine::Object* context = nullptr);
    // Overloads are chosen by the message type; this one keeps the builder unrun for the logger.
    static void Write(Severity severity, const LogBuilder& builder, std::uint32_t priority,
                      const engine::Object* context = nullptr);
};

}  // namespace Palvorn::FilteredLogger
