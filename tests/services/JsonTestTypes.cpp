#include "services/JsonTestTypes.h"

#include <stdexcept>

#include "services/json/JsonMarkers.h"
#include "services/core/properties/JsonProperty.h"
#include "services/utilities/ReflectionUtility.h"

namespace JsonTests {

using namespace Palvorn::Serialization;
using Palvorn::Utilities::TypeRegistrar;

std::shared_ptr<Palvorn::PropertyTree> Custom::Serialize() const {
    auto tree = std::make_shared<Palvorn::PropertyTree>();
    tree->AddProperty("v", std::make_shared<JsonProperty>(std::to_string(value), JsonObjectType::Number));
    return tree;
}

void Custom::Deserialize(const std::shared_ptr<Palvorn::PropertyTree>& tree) {
    if (auto v = tree->GetProperty("v")) value = std::stoi(v->Value());
}

void Hooked::OnDeserialization(const Palvorn::Utilities::Instance&) {
    ++calls;
    if (throwOnRead) throw std::runtime_error("hook failed");
}

namespace {

void Register(TypeRegistrar& r) {
    r.Enum<Mode>().Value("First", Mode::First).Value("Second", Mode::Second).Value("Third", Mode::Third);
    r.Enum<Tagged>()
        .Value("Alpha", Tagged::Alpha)
        .Value("Beta", Tagged::Beta)
        .With(SerializeToJsonAsString());

    r.Interface<IShape>();
    r.Class<Square>().Implements<IShape>().Field("side", &Square::side);
    r.Class<Circle>().Implements<IShape>().Field("radius", &Circle::radius);
    r.Class<Unrelated>().Field("secret", &Unrelated::secret);
    r.Class<Child>().Field("x", &Child::x);
    r.Class<Base>().Field("baseField", &Base::baseField);
    r.Class<Sample>().Base<Base>().Field("a", &Sample::a).Field("b", &Sample::b).Field("c", &Sample::c);

    r.Class<Markers>()
        .Field("appId", &Markers::appId, SerializeToJsonAs("app_id"))
        .Field("skipped", &Markers::skipped, DontSerializeToJson())
        .PrivateField("hidden", &Markers::hidden)
        .PrivateField("persisted", &Markers::persisted, SerializeField())
        .PrivateField("optedIn", &Markers::optedIn, SerializeToJson())
        .Field("transientField", &Markers::transientField, NonSerialized())
        .Field("transientBack", &Markers::transientBack, NonSerialized(), SerializeToJson())
        .PrivateField("persistedButOff", &Markers::persistedButOff, SerializeField(), DontSerializeToJson())
        .Field("callback", &Markers::callback)
        .Field("quotedNumber", &Markers::quotedNumber, SerializeToJsonAsString())
        .Field("quotedFlag", &Markers::quotedFlag, SerializeToJsonAsString());

    r.Class<Scalars>()
        .Field("flag", &Scalars::flag)
        .Field("letter", &Scalars::letter)
        .Field("tiny", &Scalars::tiny)
        .Field("byte", &Scalars::byte)
        .Field("shortValue", &Scalars::shortValue)
        .Field("ushortValue", &Scalars::ushortValue)
        .Field("number", &Scalars::number)
        .Field("unsignedNumber", &Scalars::unsignedNumber)
        .Field("big", &Scalars::big)
        .Field("huge", &Scalars::huge)
        .Field("single", &Scalars::single)
        .Field("real", &Scalars::real)
        .Field("money", &Scalars::money)
        .Field("when", &Scalars::when)
        .Field("span", &Scalars::span)
        .Field("text", &Scalars::text)
        .Field("mode", &Scalars::mode)
        .Field("namedMode", &Scalars::namedMode, SerializeToJsonAsString())
        .Field("tagged", &Scalars::tagged);

    r.Class<Shapes>()
        .Field("shape", &Shapes::shape)
        .Field("plain", &Shapes::plain)
        .Field("forced", &Shapes::forced, EncodeInstanceTypeToJson())
        .Field("list", &Shapes::list);
    r.Class<AlwaysTagged>().Field("v", &AlwaysTagged::v).With(EncodeInstanceTypeToJson());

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

    r.Class<Custom>().Implements<ICustomJsonSerialization>().Field("value", &Custom::value);
    r.Class<Holder>().Field("custom", &Holder::custom).Field("next", &Holder::next);
    r.Class<Hooked>()
        .Implements<IDeserializationCallback>()
        .Field("value", &Hooked::value)
        .Field("throwOnRead", &Hooked::throwOnRead);
    r.Struct<Point>().Field("x", &Point::x).Field("y", &Point::y);

    r.Class<GameNode>()
        .Base<Palvorn::JsonConfigNode>()
        .Field("count", &GameNode::count)
        .Field("title", &GameNode::title)
        .Field("names", &GameNode::names)
        .Field("fixed", &GameNode::fixed)
        .Field("inner", &GameNode::inner)
        .Field("limits", &GameNode::limits)
        .Field("point", &GameNode::point)
        .PrivateField("wantsUpdates", &GameNode::wantsUpdates);
    r.Class<Notified>().Base<Child>().Implements<Palvorn::IExternalUpdateNotifier>();
    r.Class<OtherNode>().Base<Palvorn::JsonConfigNode>().Field("other", &OtherNode::other);
    r.Class<PlainNode>().Field("value", &PlainNode::value);
    r.Class<AssetNode>().Base<Palvorn::ConfigNode>().Field("level", &AssetNode::level);
}

}  // namespace

void EnsureRegistered() {
    Palvorn::Utilities::ReflectionUtility::AddModule("Tests.Json", &Register);
}

}  // namespace JsonTests
