#pragma once

namespace tolvanne {

// What the meta map's layout switch asks of the quest bubbles: small in home mode, large in quest
// mode.
class IQuestViewModes {
public:
    virtual ~IQuestViewModes() = default;
    virtual void MinimizeQuestViews() = 0;
    virtual void MaximizeQuestViews() = 0;
};

}  // namespace tolvanne
