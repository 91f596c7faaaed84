/*
 * Registers the enumerations, the small object types and the two classes that exercise markers and
 * scalar forms. The writer reads names, order and markers from these calls, not from the C++
 * declarations, so reordering Field calls changes the JSON the tests expect. RegisterScalarTypes
 * is called first by Register, on the same registrar as the other parts.
 */
#include "services/JsonTestTypes.h"
#include "services/json/JsonMarkers.h"
#include "services/utilities/TypeRegistrar.h"

// Registration of the JSON test types, split over files so that they compile side by side.

namespace JsonTests {

using namespace Palvorn::Serialization;
using Palvorn::Utilities::TypeRegistrar;

void RegisterScalarTypes(TypeRegistrar& r) {
    r.Enum<Mode>().Value("First", Mode::First).Value("Second", Mode::Second).Value("Third", Mode::Third);
    // The marker sits on the type, so a field such as Scalars::tagged is written by name without a
    // marker of its own.
    r.Enum<Tagged>()
        .Value("Alpha", Tagged::Alpha)
        .Value("Beta", Tagged::Beta)
        .With(SerializeToJsonAsString());

    // Registered as an interface, which is what gives a field of this type its type tag.
    r.Interface<IShape>();
    r.Class<Square>().Implements<IShape>().Field("side", &Square::side);
    r.Class<Circle>().Implements<IShape>().Field("radius", &Circle::radius);
    r.Class<Unrelated>().Field("secret", &Unrelated::secret);
    r.Class<Child>().Field("x", &Child::x);
    r.Class<Base>().Field("baseField", &Base::baseField);
    r.Class<Sample>().Base<Base>().Field("a", &Sample::a).Field("b", &Sample::b).Field("c", &Sample::c);

    // All members are public in C++; PrivateField is what makes reflection treat one as
    // non-public. Such a field needs a marker to be written: hidden has none and is left out,
    // persisted and optedIn are kept.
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
}

}  // namespace JsonTests
