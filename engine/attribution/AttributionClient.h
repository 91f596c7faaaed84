#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

// Stand-in for the attribution service's client: in-app events by name with text values. Each
// call is recorded and logged ("[Attribution] In-app event NAME" with its values); nothing leaves
// the process.
class AttributionClient {
public:
    using Values = std::map<std::string, std::string>;

    struct InAppEvent {
        std::string name;
        Values values;
        int frame = 0;  // the engine frame of the call
    };

    static void SendEvent(const std::string& eventName, const Values& eventValues = {});

    // Every call so far, oldest first.
    static std::vector<InAppEvent> Events();
    static void Reset();
};

}  // namespace engine
