#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "framework/save/ISaveLoadingClientCloud.h"

namespace benchsupport {

// A save module whose cloud record is a fixed text: the save benchmarks fill a snapshot with them.
class RecordModule : public engine::Component, public tolvanne::ISaveLoadingClientCloud {
public:
    std::string record;
    void CaptureCloudState(std::string& buffer) override { buffer += record; }
    void RecreateCloudState(std::optional<std::string_view>) override {}
    void RecreateDefaultStateCloud() override {}
};

}  // namespace benchsupport
