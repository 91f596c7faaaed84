#pragma once

namespace tolvanne {

// Something the back key closes: a popup or overlay that stands on the back-command stack while
// it is open.
class IGoBackCommand {
public:
    virtual ~IGoBackCommand() = default;
    virtual void OnGoBackInputReceived() = 0;
};

}  // namespace tolvanne
