#pragma once
// Registered types shared by the JSON and configuration suites.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/TimeSpan.h"
#include "services/core/config/ConfigNode.h"
#include "services/core/config/JsonConfigNode.h"
#include "services/json/ICustomJsonSerialization.h"
#include "services/json/MultiDimensionalArray.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/Array.h"
#include "services/utilities/Instance.h"

namespace JsonTests {

enum class Mode : std::int32_t { First = 0, Second = 1, Third = 5 };
enum class Tagged : std::int32_t { Alpha = 0, Beta = 1 };  // marked to be written by name

class IShape {
public:
    virtual ~IShape() = default;
};
class Square : public IShape {
public:
    int side = 2;
};
class Circle : public IShape {
public:
    double radius = 1.5;
};
class Unrelated {
public:
    virtual ~Unrelated() = default;
    int secret = 99;
};

class Child {
public:
    virtual ~Child() = default;
    int x = 0;
};

class Base {
public:
    virtual ~Base() = default;
    int baseField = 5;
};
class Sample : public Base {
public:
    int a = 1;
    std::string b = "x\"y";
    std::shared_ptr<Child> c;
};

class Markers {
public:
    std::string appId = "id";        // written as app_id
    int skipped = 1;                 // DontSerializeToJson
    int hidden = 2;                  // non-public, no marker
    int persisted = 3;               // non-public, SerializeField
    int optedIn = 4;                 // non-public, SerializeToJson
    int transientField = 5;          // NonSerialized
    int transientBack = 6;           // NonSerialized + SerializeToJson
    int persistedButOff = 7;         // non-public, SerializeField + DontSerializeToJson
    std::function<void()> callback;  // not a registered type: never takes part
    int quotedNumber = 8;            // SerializeToJsonAsString
    bool quotedFlag = true;          // SerializeToJsonAsString
};

class Scalars {
public:
    bool flag = false;
    char16_t letter = u'A';
    std::int8_t tiny = -5;
    std::uint8_t byte = 200;
    std::int16_t shortValue = -300;
    std::uint16_t ushortValue = 60000;
    std::int32_t number = 0;
    std::uint32_t unsignedNumber = 4000000000u;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float single = 0;
    double real = 0;
    engine::Decimal money;
    engine::DateTime when;
    engine::TimeSpan span;
    std::string text;
    Mode mode = Mode::First;
    Mode namedMode = Mode::First;  // SerializeToJsonAsString on the field
    Tagged tagged = Tagged::Alpha;
};

class Shapes {
public:
    std::shared_ptr<IShape> shape;  // an interface field: tagged
    std::shared_ptr<Child> plain;   // a concrete field: not tagged
    std::shared_ptr<Child> forced;  // EncodeInstanceTypeToJson on the field
    std::vector<std::shared_ptr<IShape>> list;
};

class AlwaysTagged {
public:
    virtual ~AlwaysTagged() = default;  // EncodeInstanceTypeToJson on the class
    int v = 1;
};

class Collections {
public:
    std::vector<int> numbers = {9, 9};  // defaults are replaced by what is read, not added to
    std::vector<std::shared_ptr<Child>> children;
    std::vector<std::vector<int>> rows;
    Palvorn::Utilities::Array<std::string> names;
    Palvorn::Serialization::MultiDimensionalArray<int, 2> grid;
    Palvorn::Serialization::MultiDimensionalArray<int, 3> cube;
    std::map<std::string, int> counts;
    std::map<int, std::string> labels;
    std::map<Mode, int> byMode;
    std::map<std::string, std::vector<int>> groups;
    std::map<std::string, std::shared_ptr<Child>> childrenByName;
    std::map<engine::Decimal, int> badKeys;
    Palvorn::Utilities::Instance anything;
    std::shared_ptr<Palvorn::PropertyTree> tree;
};

// Converts itself: written as {"v":<value>} and read back from it.
class Custom : public Palvorn::Serialization::ICustomJsonSerialization {
public:
    int value = 0;
    std::shared_ptr<Palvorn::PropertyTree> Serialize() const override;
    void Deserialize(const std::shared_ptr<Palvorn::PropertyTree>& tree) override;
};

class Holder {
public:
    std::shared_ptr<Custom> custom;
    std::shared_ptr<Holder> next;
};

// Counts its after-reading calls.
class Hooked : public Palvorn::Serialization::IDeserializationCallback {
public:
    int value = 0;
    int calls = 0;
    bool throwOnRead = false;
    void OnDeserialization(const Palvorn::Utilities::Instance&) override;
};

struct Point {
    int x = 0;
    int y = 0;
};

// A plain configuration node: its key is derived from its class.
class GameNode : public Palvorn::JsonConfigNode {
public:
    int count = 1;
    std::string title = "default";
    std::vector<std::string> names;
    Palvorn::Utilities::Array<int> fixed;
    std::shared_ptr<Child> inner;
    std::map<std::string, int> limits;
    Point point;
    bool wantsUpdates = true;
    std::vector<std::string> trace;  // what it was told, in order

    bool WantsExternalUpdates() const override { return wantsUpdates; }

protected:
    void OnContentExternallyUpdated() override { trace.push_back("node"); }
};

// A nested object that hears about patches itself.
class Notified : public Child, public Palvorn::IExternalUpdateNotifier {
public:
    std::vector<std::string>* trace = nullptr;
    void NotifyUpdatedExternally() override {
        if (trace) trace->push_back("inner");
    }
};

class OtherNode : public Palvorn::JsonConfigNode {
public:
    int other = 7;
};

class PlainNode {
public:
    virtual ~PlainNode() = default;
    int value = 3;
};

// An engine asset node.
class AssetNode : public Palvorn::ConfigNode {
public:
    int level = 1;
    int derived = 0;
    std::string Key() const override { return "asset"; }
    void OnDeserialization(const Palvorn::Utilities::Instance&) override { derived = level * 10; }
};

// Registers the types above once.
void EnsureRegistered();

}  // namespace JsonTests
