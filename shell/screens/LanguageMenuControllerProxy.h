#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// Scene access to the language menu; without a menu in the scene a request is logged and dropped.
class LanguageMenuControllerProxy : public engine::Component {
public:
    void OpenLanguageMenu();

    // Requests made through any proxy (dumps, tests).
    static int OpenRequests() { return openRequests_; }
    static void ClearForTesting() { openRequests_ = 0; }

    std::string typeName() const override { return "LanguageMenuControllerProxy"; }

private:
    static inline int openRequests_ = 0;
};

}  // namespace tolvanne
