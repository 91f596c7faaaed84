// The configuration patch merge: the input is a base configuration and a patch (split at the
// first NUL byte). The base with the patch and then its counter-patch applied, as a stored patch
// is reverted, is the base again: object keys only the patch brought remain as null leaves
// (which is how a removed key reads), array elements it added are gone (an array's null element
// is an element). A patch that turns a value into a section or back is left out: the merge
// refuses that change (with a warning) in one direction, so there is nothing to restore.
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/json/Json.h"
#include "services/properties/JsonProperty.h"
#include "services/properties/PropertyTree.h"

using Palvorn::Config;
using Palvorn::ConfigTools;
using Palvorn::PropertyTree;
using Palvorn::Serialization::Json;
using Palvorn::Serialization::JsonProperty;

namespace {

// The tree by key, members sorted by key, with the null leaves of objects left out (there a
// null leaf and a missing key read alike); arrays keep theirs. Elements are compared by index:
// the writer puts an array's scalars before its objects, so the order of mixed ones is its own.
std::string Normal(const PropertyTree& tree) {
    const bool sequential = tree.HasSequentialLayout();
    std::map<std::string, std::string> members;
    for (const auto& [key, p] : tree.Properties()) {
        if (!p || (!sequential && p->Value() == "null")) continue;
        const auto* leaf = dynamic_cast<const JsonProperty*>(p.get());
        members[key] = leaf && !leaf->EnquoteValue() ? p->Value() : Json::Enquote(Json::Escape(p->Value()));
    }
    for (const auto& [key, t] : tree.PropertyTrees()) members[key] = t ? Normal(*t) : "null";
    std::string out = sequential ? "[" : "{";
    for (const auto& [key, value] : members) {
        if (out.size() > 1) out += ',';
        out += Json::Enquote(Json::Escape(key)) + ":" + value;
    }
    return out + (sequential ? "]" : "}");
}

bool KeepsShapes(const PropertyTree& base, const PropertyTree& patch) {
    for (const auto& [key, t] : patch.PropertyTrees()) {
        const auto leaf = base.Properties().find(key);
        if (leaf && *leaf && (*leaf)->Value() != "null") return false;
        const auto own = base.PropertyTrees().find(key);
        if (own && *own && !KeepsShapes(**own, *t)) return false;
    }
    for (const auto& [key, p] : patch.Properties()) {
        (void)p;
        if (base.PropertyTrees().find(key)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string_view input = fuzzing::Text(data, size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos) return 0;
    std::shared_ptr<PropertyTree> base, again, patch;
    try {
        base = Json::GetPropertyTreeFromJson(input.substr(0, cut));
        again = Json::GetPropertyTreeFromJson(input.substr(0, cut));
        patch = Json::GetPropertyTreeFromJson(input.substr(cut + 1));
    } catch (const std::exception&) {
        return 0;
    }
    if (!base || !again || !patch || !KeepsShapes(*base, *patch)) return 0;
    Config config(*again);
    const auto counter = ConfigTools::ThreeWayMerge(*patch, base.get(), base.get());
    config.Update(*patch);
    ConfigTools::ApplyCounterPatch(config, *counter, nullptr, base.get());
    const std::string expected = Normal(*base);
    const std::string restored = Normal(config);
    fuzzing::Check(restored == expected, "patch + counter-patch does not restore the base:\nbase     " +
                                             expected + "\nrestored " + restored + "\ncounter  " +
                                             Json::GetJsonFromPropertyTree(*counter));
    return 0;
}
