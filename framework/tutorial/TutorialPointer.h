#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The tutorial's hand pointer, until the tutorial exists: hiding it only counts the request.
class TutorialPointer : public engine::Component {
public:
    int hideRequests = 0;

    void Hide() { ++hideRequests; }

    std::string typeName() const override { return "TutorialPointer"; }
};

}  // namespace tolvanne
