#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tolvanne {

// A fill bar: each frame the mask shows how far the current amount stands between the minimum
// and the maximum. An amount out of range, or a range that is empty or reversed, leaves the bar
// as it was.
class ProgressBar : public engine::Component {
public:
    int minimumAmount = 0;
    int maximumAmount = 0;
    int currentAmount = 0;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Image> fill;
    engine::Color color = engine::Color::white();
    engine::Ref<engine::Text> starCounter;  // editor data; the bar does not write it

    void Update() override;
    std::string typeName() const override { return "ProgressBar"; }
};

}  // namespace tolvanne
