#pragma once
#include <string>

#include "engine/core/Component.h"
#include "meta/IMetaMapLayout.h"

namespace tolvanne {

// The meta map's home/quest layout switch, until the meta map exists: always in home mode.
class MetaMapUIController : public engine::Component, public IMetaMapLayout {
public:
    // True in home mode (the home panels show), false while the quest panels show.
    bool homeVisible = true;

    bool IsHomeVisible() const override { return homeVisible; }
    // The quest panels take over (a tap on a bubble in home mode).
    void ShowQuests(bool /*isShowedForced*/) { homeVisible = false; }
    std::string typeName() const override { return "MetaMapUIController"; }
};

}  // namespace tolvanne
