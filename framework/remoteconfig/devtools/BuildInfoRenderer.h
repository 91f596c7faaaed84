#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Shows the build description on the text label of its object each time it is enabled.
class BuildInfoRenderer : public engine::Component {
public:
    static constexpr const char* kResource = "buildinfo_condensed";
    static constexpr const char* kError = "Error: loading build info file has failed.";

    void OnEnable() override;
};

}  // namespace tolvanne
