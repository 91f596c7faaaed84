#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// What the board and the ambient sound read of the game scene's main canvas: which side shows
// and the board's to-meta button.
class IMainCanvas : public engine::Component {
public:
    // True while the board side shows.
    virtual bool CurrentlyOnBoard() const = 0;
    // Raised when the board's to-meta button is clicked.
    virtual engine::Event<>& ToMetaButtonClicked() = 0;
};

}  // namespace tolvanne
