#pragma once
#include <string>

namespace tolvanne {

// The signed-in player of the platform's game-center service, as the backend login asks for it.
class IGameCenterPlayer {
public:
    virtual ~IGameCenterPlayer() = default;
    virtual std::string PlayerId() const = 0;
    virtual bool IsPlayerAuthenticated() const = 0;
};

}  // namespace tolvanne
