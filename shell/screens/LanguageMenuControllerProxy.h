#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The language menu's forwarding component, until the language menu exists: a request is logged
// and counted.
class LanguageMenuControllerProxy : public engine::Component {
public:
    void OpenLanguageMenu();

    static int OpenRequests() { return openRequests_; }
    static void ClearForTesting() { openRequests_ = 0; }

    std::string typeName() const override { return "LanguageMenuControllerProxy"; }

private:
    static inline int openRequests_ = 0;
};

}  // namespace tolvanne
