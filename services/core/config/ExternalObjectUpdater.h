#pragma once
#include "services/properties/PropertyTree.h"
#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"

namespace Palvorn {

// Applies a configuration patch to objects that were already built from the configuration, so
// that holders of a node see the new values in place. The patch holds only what changed.
class ExternalObjectUpdater {
public:
    // Updates the object's fields, elements or entries named by the patch, then tells the object
    // (nested objects first) when it wants to hear of it. `current`, when given, is the
    // configuration's tree of the object once the patch is in: a list follows its array's length
    // (longer lists are cut to it), and an element the array took whole from the patch (not
    // merged into one it had) is built again from it.
    static void UpdateObject(const Utilities::Instance& object, const PropertyTree& patch,
                             const PropertyTree* current = nullptr);

    // Lists grow to at most this many elements through a patch.
    static constexpr std::size_t MaxListLength = std::size_t{1} << 20;

private:
    // The object held in a slot, updated in place; an empty slot gets a new object.
    static void UpdateSlot(const Utilities::Type* declared, void* storage,
                           const Utilities::StorageOperations& ops,
                           const std::shared_ptr<PropertyTree>& patch, const PropertyTree* current);
    static void StoreText(const Utilities::Type* declared, void* storage,
                          const Utilities::StorageOperations& ops, const PropertyTree::PropertyPtr& property);
    // False when the object cannot take the patch (and is then not told either).
    static bool UpdateSequence(const Utilities::Type* type, void* sequence, const PropertyTree& patch,
                               const PropertyTree* current);
    static bool UpdateDictionary(const Utilities::Type* type, void* dictionary, const PropertyTree& patch,
                                 const PropertyTree* current);
    static void UpdateFields(const Utilities::Instance& object, const PropertyTree& patch,
                             const PropertyTree* current);
};

}  // namespace Palvorn
