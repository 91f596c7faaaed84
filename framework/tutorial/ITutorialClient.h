#pragma once
#include <functional>
#include <string>
#include <unordered_map>

namespace tolvanne {

// A component that offers named procedures to the tutorial: each entry is run by name when a
// tutorial step starts or ends.
class ITutorialClient {
public:
    using Procedures = std::unordered_map<std::string, std::function<void()>>;
    virtual ~ITutorialClient() = default;
    virtual void GetTutorialProcedures(Procedures& procedures) = 0;
};

}  // namespace tolvanne
