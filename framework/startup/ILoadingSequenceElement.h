#pragma once
#include <functional>

#include "framework/startup/ConnectionError.h"

namespace tolvanne {

using OnElementLoadingSuccess = std::function<void(int elementID)>;
using OnElementLoadingFailure = std::function<void(int elementID, ConnectionError errorType)>;

// A start-up element: a component that must finish its work before the game scene is shown.
// It answers each begin once, through one of the two callbacks, at once or later.
class ILoadingSequenceElement {
public:
    virtual ~ILoadingSequenceElement() = default;
    // Whether a failure of this element blocks the start.
    virtual bool IsEssentialForGame() const = 0;
    virtual void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                              OnElementLoadingFailure onFailure) = 0;
};

}  // namespace tolvanne
