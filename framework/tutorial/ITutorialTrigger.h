#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace tolvanne {

// A component that offers named events to the tutorial. Each entry takes the tutorial's
// listener and joins it to (or removes it from) that event; the same listener object comes back
// for the removal, so it is compared by address.
class ITutorialTrigger {
public:
    using Listener = std::shared_ptr<const std::function<void()>>;
    using Procedures = std::unordered_map<std::string, std::function<void(const Listener&)>>;
    virtual ~ITutorialTrigger() = default;
    virtual void GetEventRegistrationProcedures(Procedures& table) = 0;
    virtual void GetEventDeregistrationProcedures(Procedures& table) = 0;
};

}  // namespace tolvanne
