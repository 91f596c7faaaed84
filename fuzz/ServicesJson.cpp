// The services JSON parser, writer and reader: a text that parses is written, and that written
// text reads back to a tree that is written the same (write -> read is stable); the tree also
// goes through the reader into a configuration type.
#include <exception>
#include <memory>

#include "FuzzSupport.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/json/Json.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"

using Palvorn::PropertyTree;
using Palvorn::Serialization::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    Palvorn::EnsureCoreTypesRegistered();
    std::shared_ptr<PropertyTree> tree;
    try {
        tree = Json::GetPropertyTreeFromJson(fuzzing::Text(data, size));
    } catch (const std::exception&) {
        return 0;  // a format error is an answer
    }
    if (!tree) return 0;
    const std::string written = Json::GetJsonFromPropertyTree(*tree);
    std::shared_ptr<PropertyTree> again;
    try {
        again = Json::GetPropertyTreeFromJson(written);
    } catch (const std::exception& e) {
        fuzzing::Fail(std::string("written text does not read: ") + e.what() + "\n" + written);
    }
    fuzzing::Check(again != nullptr, "written text reads as nothing: " + written);
    const std::string rewritten = Json::GetJsonFromPropertyTree(*again);
    fuzzing::Check(rewritten == written, "write -> read -> write differs:\n" + written + "\n" + rewritten);
    const std::string pretty = Json::GetJsonFromPropertyTree(*again, true);
    try {
        fuzzing::Check(Json::GetJsonFromPropertyTree(*Json::GetPropertyTreeFromJson(pretty)) == written,
                       "pretty text reads differently:\n" + pretty);
    } catch (const std::exception& e) {
        fuzzing::Fail(std::string("pretty text does not read: ") + e.what() + "\n" + pretty);
    }
    try {
        (void)Json::DeserializeFromPropertyTree(
            Palvorn::Utilities::TypeOf<Palvorn::ServicesFacadeConfigNode>(), tree);
    } catch (const std::exception&) {
    }
    return 0;
}
