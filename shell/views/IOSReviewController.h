#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The store review prompt of another platform; on this one the request does nothing.
class IOSReviewController : public engine::Component {
public:
    static void RequestReview() {}

    std::string typeName() const override { return "IOSReviewController"; }
};

}  // namespace tolvanne
