/*
 * Registers the self-converting, callback and configuration node types on the registrar that
 * Register hands over. Base and Implements record the C++ relations that reflection cannot see by
 * itself. Members left out here, such as the counters and traces that tests inspect, are unknown
 * to reflection.
 */
#include "services/JsonTestTypes.h"
#include "services/json/JsonMarkers.h"
#include "services/utilities/TypeRegistrar.h"

// Registration of the JSON test types, split over files so that they compile side by side.

namespace JsonTests {

using namespace Palvorn::Serialization;
using Palvorn::Utilities::TypeRegistrar;

void RegisterNodeTypes(TypeRegistrar& r) {
    r.Class<Custom>().Implements<ICustomJsonSerialization>().Field("value", &Custom::value);
    r.Class<Holder>().Field("custom", &Holder::custom).Field("next", &Holder::next);
    // calls is not registered, so JSON input cannot overwrite the count.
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
    // Has no Field calls of its own; x comes through Child.
    r.Class<Notified>().Base<Child>().Implements<Palvorn::IExternalUpdateNotifier>();
    r.Class<OtherNode>().Base<Palvorn::JsonConfigNode>().Field("other", &OtherNode::other);
    r.Class<PlainNode>().Field("value", &PlainNode::value);
    // derived is left out because OnDeserialization computes it as level * 10.
    r.Class<AssetNode>().Base<Palvorn::ConfigNode>().Field("level", &AssetNode::level);
}

}  // namespace JsonTests
