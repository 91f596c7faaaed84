/*
 * Gives the test types their behaviour and registers them under the module name Tests.Json, the
 * name that appears in written type tags. Register passes one registrar through three steps: the
 * scalar types, the shapes and containers here, then the nodes. Custom converts itself through a
 * property tree, and Hooked records its after-reading calls.
 */
#include "services/JsonTestTypes.h"

#include <stdexcept>

#include "services/json/JsonMarkers.h"
#include "services/properties/JsonProperty.h"
#include "services/utilities/ReflectionUtility.h"

namespace JsonTests {

using namespace Palvorn::Serialization;
using Palvorn::Utilities::TypeRegistrar;

std::shared_ptr<Palvorn::PropertyTree> Custom::Serialize() const {
    auto tree = std::make_shared<Palvorn::PropertyTree>();
    // The value is held as text, and the Number kind is what makes it come out unquoted, as 4 and
    // not "4".
    tree->AddProperty("v", std::make_shared<JsonProperty>(std::to_string(value), JsonObjectType::Number));
    return tree;
}

void Custom::Deserialize(const std::shared_ptr<Palvorn::PropertyTree>& tree) {
    // Without a v the old value stays; text that is not a number makes std::stoi throw.
    if (auto v = tree->GetProperty("v")) value = std::stoi(v->Value());
}

void Hooked::OnDeserialization(const Palvorn::Utilities::Instance&) {
    // Counted before the throw, so a failing call is counted as well.
    ++calls;
    if (throwOnRead) throw std::runtime_error("hook failed");
}

// The other parts, in their own files.
void RegisterScalarTypes(TypeRegistrar& r);
void RegisterNodeTypes(TypeRegistrar& r);

namespace {

void Register(TypeRegistrar& r) {
    RegisterScalarTypes(r);
    // Collections (shapes, containers, multi-dimensional arrays) stay here.
    r.Class<Shapes>()
        .Field("shape", &Shapes::shape)
        .Field("plain", &Shapes::plain)
        .Field("forced", &Shapes::forced, EncodeInstanceTypeToJson())
        .Field("list", &Shapes::list);
    r.Class<AlwaysTagged>().Field("v", &AlwaysTagged::v).With(EncodeInstanceTypeToJson());

    // Each rank is a separate C++ type and needs its own registration.
    RegisterMultiDimensionalArray<int, 2>(r);
    RegisterMultiDimensionalArray<int, 3>(r);
    r.Class<Collections>()
        .Field("numbers", &Collections::numbers)
        .Field("children", &Collections::children)
        .Field("rows", &Collections::rows)
        .Field("names", &Collections::names)
        .Field("grid", &Collections::grid)
        .Field("cube", &Collections::cube)
        .Field("counts", &Collections::counts)
        .Field("labels", &Collections::labels)
        .Field("byMode", &Collections::byMode)
        .Field("groups", &Collections::groups)
        .Field("childrenByName", &Collections::childrenByName)
        .Field("badKeys", &Collections::badKeys)
        .Field("anything", &Collections::anything)
        .Field("tree", &Collections::tree);
    RegisterNodeTypes(r);
}

}  // namespace

void EnsureRegistered() {
    // Fixtures call this before every case, so the same name and function are passed many times in
    // one run.
    Palvorn::Utilities::ReflectionUtility::AddModule("Tests.Json", &Register);
}

}  // namespace JsonTests
