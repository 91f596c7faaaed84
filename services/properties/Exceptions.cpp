#include "services/properties/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Event.h"
#include "engine/diag/Debug.h"
#include "services/properties/PropertyTree.h"

namespace Palvorn::Utilities {

AtomicEvent<const std::exception&> Exceptions::WouldThrow;
std::atomic<bool> Exceptions::throwExceptions_{false};

namespace {
// The property in force and its change subscription (main thread only).
std::shared_ptr<SmartProperty<std::string>> g_property;
engine::ListenerToken g_subscription;
}  // namespace

void Exceptions::Initialize(const std::shared_ptr<PropertyTree>& diagnosticsConfig) {
    Deinitialize();
    g_property = diagnosticsConfig ? diagnosticsConfig->GetProperty(throwExceptionsPropertyPath, "true")
                                   : std::make_shared<SmartProperty<std::string>>("true");
    if (!g_property) g_property = std::make_shared<SmartProperty<std::string>>("true");
    g_subscription = g_property->ValueChanged.Add([](const std::string& value) { Apply(value); });
    Apply(g_property->Value());
}

void Exceptions::Report(const std::exception& error) {
    WouldThrow.Invoke(error);
    // Straight to the console: the logger's own configuration code reports through here.
    engine::Debug::LogError(std::string("Exception has not been thrown! ") + error.what());
}

void Exceptions::Apply(const std::string& value) {
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    throwExceptions_.store(lower == "true");
}

void Exceptions::Deinitialize() {
    if (g_property) g_property->ValueChanged.Remove(g_subscription);
    g_property.reset();
    g_subscription = {};
    // Back to the state before the core's discovery: errors are only reported.
    throwExceptions_.store(false);
}

}  // namespace Palvorn::Utilities
