#pragma once
#include <string>

#include "engine/ui/GridLayoutGroup.h"

namespace tolvanne {

// A grid layout whose partial last line can be aligned on its own (centred under full rows).
class ExtendedGridLayoutGroup : public engine::GridLayoutGroup {
public:
    bool useCenteringInPartialRows = true;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    std::string typeName() const override { return "ExtendedGridLayoutGroup"; }

private:
    void PlaceCells();
};

}  // namespace tolvanne
