#pragma once
#include <memory>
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

}  // namespace engine
