#pragma once

namespace tolvanne {

// What the main canvas reads of the meta map's home/quest layout switch. The switch implements
// it; the canvas holds it, not the switch.
class IMetaMapLayout {
public:
    virtual ~IMetaMapLayout() = default;

    // True in home mode (the home panels show), false while the quest panels show.
    virtual bool IsHomeVisible() const = 0;
};

}  // namespace tolvanne
