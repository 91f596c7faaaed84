#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/native/JavaValue.h"

namespace engine {

// A listener object of a named platform interface, handed to the platform as an argument. The
// platform calls back by method name, from whatever thread it runs on.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    const std::string& InterfaceName() const { return interfaceName_; }
    // Throws JavaException for a method the listener does not have.
    virtual JavaValue Invoke(const std::string& methodName, const JavaArgs& args) = 0;

private:
    std::string interfaceName_;
};

// The listener a native object keeps: set by one call, read by others, from any thread.
class ListenerSlot {
public:
    // The listener argument, or none when the argument is not a listener.
    void Set(const JavaValue& argument) {
        const auto* listener = std::get_if<std::shared_ptr<JavaProxy>>(&argument);
        std::lock_guard lock(mutex_);
        listener_ = listener ? *listener : nullptr;
    }
    std::shared_ptr<JavaProxy> Get() const {
        std::lock_guard lock(mutex_);
        return listener_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<JavaProxy> listener_;
};

}  // namespace engine
