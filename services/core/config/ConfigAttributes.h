#pragma once
#include <string>
#include <vector>

#include "services/utilities/Attribute.h"

namespace Palvorn {

// Field marker that makes the editor offer a drop-down of values; no effect at run time.
class SelectorAttribute : public Utilities::Attribute {
public:
    bool DisplayLabel = true;
    bool AllowEmpty = false;
    bool AllowManualInput = false;
    bool AllowSearch = true;
    bool SearchCaseSensitive = false;
    std::string EmptyLabel = "<Empty>";
    std::string UndefinedItemsWarning = "No items found";
    std::vector<std::string> InsertElements;

    // Empty at run time.
    const std::vector<std::string>& Elements() const { return elements_; }

private:
    std::vector<std::string> elements_;
};

}  // namespace Palvorn
