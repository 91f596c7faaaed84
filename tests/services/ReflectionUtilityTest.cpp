/*
 * Checks the run-time type registry against a small hierarchy of its own. RegisterTestTypes
 * describes the types under the module name Tests; the tests then look them up by current or
 * former name, list their descendants, create instances and reach fields through type-erased
 * handles. Results are mostly compared as Type pointers, so a type has to yield the same Type
 * object however it was found. The registry outlives a test, so a former name added at run time
 * stays for the tests that follow.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "services/utilities/ReflectionUtility.h"

using namespace Palvorn::Utilities;

namespace Tests {

class IService {
public:
    virtual ~IService() = default;
    virtual int Id() const = 0;
};
// Second base of AssetsService, with data of its own.
class IOther {
public:
    virtual ~IOther() = default;
    // Reading 77 through a converted pointer shows that the conversion arrived at the right
    // address.
    int otherMark = 77;
};
// Leaves Id() pure, so the type is abstract: it appears in lists only on request and passes its
// fields on to the services below.
class ServiceBase : public IService {
public:
    int baseA = 1;
    int baseB = 2;
};
class ActivityService : public ServiceBase {
public:
    int Id() const override { return 1; }
    std::string own = "own";
};
// Has two polymorphic bases. The IOther part lies at another address than the ServiceBase part, so
// a cast has to adjust the pointer instead of reinterpreting it.
class AssetsService : public ServiceBase, public IOther {
public:
    int Id() const override { return 2; }
};
class AssetBundleService : public AssetsService {};

class Tree {
public:
    virtual ~Tree() = default;
    int size = 0;
};
class TextSetter {
public:
    virtual ~TextSetter() = default;
};
// Registered under the very name that TextSetter declares as a former one, which puts the two in
// competition for it.
class OldNamedSetter : public TextSetter {};

// Only the instantiations named in RegisterTestTypes exist for the registry; using Smart with
// another type in C++ does not add it there.
template <class T>
class Smart {
public:
    T value{};
};
template <class T>
class Cache {
public:
    virtual ~Cache() = default;
};
// Reaches the generic definition of Cache through its closed base Cache<int>.
class IntCache : public Cache<int> {};

struct Point {
    int x = 0;
    int y = 0;
};
struct Hidden {
    int z = 0;
};
// As a DataAsset it is made by the engine, so creating one depends on a running engine.
class Settings : public engine::DataAsset {
public:
    int volume = 3;
};
// One field for each kind of storage: an untyped slot, a list, a dictionary, a shared reference
// and an array of references.
class Holder {
public:
    Instance anything;
    std::vector<int> numbers;
    std::map<std::string, int> counts;
    std::shared_ptr<IService> service;
    Array<std::shared_ptr<Tree>> trees;
};

// The order of the calls matters twice: descendants are listed in registration order, and when a
// type is registered twice the first call decides. Moving a line can therefore change expected
// results below.
void RegisterTestTypes(TypeRegistrar& r) {
    r.Interface<IService>();
    r.Interface<IOther>();
    r.Class<ServiceBase>()
        .Implements<IService>()
        .Field("baseA", &ServiceBase::baseA)
        .Field("baseB", &ServiceBase::baseB);
    r.Class<ActivityService>().Base<ServiceBase>().Field("own", &ActivityService::own);
    r.Class<AssetsService>().Base<ServiceBase>().Implements<IOther>();
    // Only the direct base is named. The links to ServiceBase, IService and IOther follow from the
    // registration of AssetsService.
    r.Class<AssetBundleService>().Base<AssetsService>();
    r.Class<Tree>()
        .Field("size", &Tree::size)
        .FormerlyKnownAs("Legacy.Data.PropertyTree")
        .FormerlyKnownAs("Legacy.Data.Container");
    r.Class<TextSetter>().FormerlyKnownAs("Tests.Internal.OldSetter");
    r.Class<OldNamedSetter>("Tests.Internal.OldSetter").Base<TextSetter>();
    // This former name has no module part, while the one for Hidden includes ", Tests". A lookup
    // has to use the same form as the declaration.
    r.Class<Point>("Tests.Moved.Point").FormerlyKnownAs("Old.Name");
    r.Class<Hidden>("Tests.Hidden").FormerlyKnownAs("Old.Hidden, Tests");

    // The open definition; `1 is the number of type parameters. It is registered first because the
    // instantiations below take its pointer. Its former names are declared without the arity,
    // which a lookup may still carry.
    const Type* smart = r.GenericDefinition("Tests.Smart`1")
                            .FormerlyKnownAs("Legacy.SmartProperty, Core")
                            .FormerlyKnownAs("Legacy.SmartProperty, Game")
                            .Get();
    r.GenericClass<Smart<int>>(smart, {TypeOf<int>()}).Field("value", &Smart<int>::value);
    r.GenericClass<Smart<Tree>>(smart, {TypeOf<Tree>()});
    const Type* cache = r.GenericDefinition("Tests.Cache`1").Get();
    r.GenericClass<Cache<int>>(cache, {TypeOf<int>()});
    r.Class<IntCache>().Base<Cache<int>>();

    r.Struct<Point>();  // a repeated registration changes nothing
    // A repeat as well: Hidden stays the class registered above, so asking for its default value
    // gives nothing.
    r.Struct<Hidden>("Tests.HiddenValue").NonPublic();
    r.Class<Settings>().Field("volume", &Settings::volume);
    r.Class<Holder>()
        .Field("anything", &Holder::anything)
        .Field("numbers", &Holder::numbers)
        .Field("counts", &Holder::counts)
        .Field("service", &Holder::service)
        .Field("trees", &Holder::trees);
}

}  // namespace Tests

namespace {

// `log` collects the errors that the registry writes when a lookup or a creation fails. It is a
// member, so a contains() check cannot be met by a message from another test.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        ReflectionUtility::AddModule("Tests", &Tests::RegisterTestTypes);
    }
    engine::LogCapture log;
};

// Shorthand for the plain lookup. Former names are tested through GetTypeIncludingFormerNames
// instead.
const Type* T(const char* name) {
    return ReflectionUtility::GetType(name);
}

TEST_F(Registry, LooksTypesUpByFullAndModuleQualifiedName) {
    EXPECT_EQ(T("Tests.ActivityService"), TypeOf<Tests::ActivityService>());
    EXPECT_EQ(T("System.Int32"), TypeOf<int>());
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.ActivityService, Tests"),
              TypeOf<Tests::ActivityService>());
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(
                  "Tests.ActivityService, Tests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
              TypeOf<Tests::ActivityService>());
    // The module part takes part in the match: the same type name with another module is not
    // found.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.ActivityService, Elsewhere"), nullptr);
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("No.Such.Type"), nullptr);
    // An empty name is a plain miss and returns null.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(""), nullptr);
    const Type* found = nullptr;
    EXPECT_TRUE(ReflectionUtility::TryGetType("Tests.Tree", found));
    EXPECT_EQ(found, TypeOf<Tests::Tree>());
    EXPECT_EQ(TypeOf<Tests::ActivityService>()->Name(), "ActivityService");
    EXPECT_EQ(TypeOf<Tests::ActivityService>()->Namespace(), "Tests");
}

// Removes the version group wherever it stands, also inside the brackets of generic arguments.
// Four-part versions go, with or without culture and key after them; the two-part Version=1.2 in
// the last row is left as it is.
TEST_F(Registry, StripsVersionCultureAndKeyEverywhere) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"A.B, M, Version=1.2.3.4, Culture=neutral, PublicKeyToken=abc123", "A.B, M"},
        {"P`1[[A.B, M, Version=10.0.0.0, Culture=neutral, PublicKeyToken=null]], N, Version=1.0.0.0",
         "P`1[[A.B, M]], N"},
        {"A.B, M", "A.B, M"},
        {"A.B, M, Version=1.2", "A.B, M, Version=1.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(c.in), c.out) << c.in;
}

TEST_F(Registry, ResolvesFormerNamesAsDeclared) {
    const Type* tree = TypeOf<Tests::Tree>();
    const Type* point = TypeOf<Tests::Point>();
    struct Case {
        const char* name;
        const Type* expected;
    } cases[] = {
        {"Legacy.Data.Container", tree},
        {"Legacy.Data.PropertyTree", tree},
        {"Old.Name", point},
        {"Old.Name, Tests", nullptr},  // declared without a module: only the bare form matches
        {"Old.Hidden, Tests", TypeOf<Tests::Hidden>()},
        {"Old.Hidden", nullptr},  // declared with a module: only the qualified form matches
        // A registered type of a name is found before a former name is consulted.
        {"Tests.Internal.OldSetter", TypeOf<Tests::OldNamedSetter>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(c.name), c.expected) << c.name;
}

TEST_F(Registry, FormerNameOfAnArrayGivesTheArrayType) {
    // The array type takes its name from the element's current name plus [], here
    // Tests.Moved.Point[].
    const Type* points = TypeOf<Array<Tests::Point>>();
    ASSERT_TRUE(points);
    EXPECT_EQ(points->FullName(), "Tests.Moved.Point[]");
    EXPECT_TRUE(points->IsArray());
    // The brackets are not part of any declared former name: Old.Name is resolved as the element,
    // and the array of the result is returned.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Old.Name[]"), points);
}

// A generic name has two parts that may each be out of date, the definition and its arguments.
// Both are resolved separately, and the result must still be a registered instantiation.
TEST_F(Registry, ResolvesGenericDefinitionsAndArgumentsThroughFormerNames) {
    const Type* smartDefinition = T("Tests.Smart`1");
    ASSERT_TRUE(smartDefinition);
    EXPECT_TRUE(smartDefinition->IsGenericTypeDefinition());
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.SmartProperty, Core"), smartDefinition);
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.SmartProperty, Game"), smartDefinition);

    const Type* smartInt = TypeOf<Tests::Smart<int>>();
    EXPECT_EQ(smartInt->FullName(), "Tests.Smart`1[[System.Int32, mscorlib]]");
    // The part `1[[System.Int32, mscorlib]] stands in the middle of the name. Taken out, it leaves
    // "Legacy.SmartProperty, Core", which is the declared former name.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(
                  "Legacy.SmartProperty`1[[System.Int32, mscorlib]], Core"),
              smartInt);
    // Current definition, argument named by its former name.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(
                  "Tests.Smart`1[[Legacy.Data.Container, Tests]], Tests"),
              nullptr);  // the former name was declared without a module
    // The argument does resolve, to Hidden, but Smart<Hidden> was not registered, so there is no
    // type to return.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Smart`1[[Old.Hidden, Tests]], Tests"),
              nullptr);
    const Type* smartTree = TypeOf<Tests::Smart<Tests::Tree>>();
    // Succeeds where the earlier lookup failed, because Legacy.Data.Container is written bare,
    // just as it was declared.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames(
                  "Legacy.SmartProperty`1[[Legacy.Data.Container]], Core"),
              smartTree);
    // Both definition and argument current and registered, module given.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Smart`1[[Tests.Tree, Tests]], Tests"),
              smartTree);
    // The generic names looked up here carry a module, so the complaint about a lacking one must
    // not have been logged.
    EXPECT_FALSE(log.contains("Generic types names"));
}

TEST_F(Registry, GenericNameWithoutModuleIsAnErrorUnlessRegistered) {
    // A registered full name matches directly, so the module can be left out.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Smart`1[[System.Int32, mscorlib]]"),
              TypeOf<Tests::Smart<int>>());
    // Smart<double> is not registered, so the direct match fails. Going on to resolve the parts
    // requires a module name, and without one the lookup logs an error and returns null.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Tests.Smart`1[[System.Double, mscorlib]]"),
              nullptr);
    EXPECT_TRUE(
        log.contains("Invalid type name exception for type 'Tests.Smart`1[[System.Double, mscorlib]]'. "
                     "Generic types names are required to have assembly name specified"));
}

TEST_F(Registry, UnknownGenericArgumentsAreLogged) {
    // The definition resolves through its former name, so the null comes from the argument, which
    // the error names in full.
    EXPECT_EQ(
        ReflectionUtility::GetTypeIncludingFormerNames("Legacy.SmartProperty`1[[No.Such, Nowhere]], Core"),
        nullptr);
    EXPECT_TRUE(log.contains("Unknown type 'No.Such, Nowhere' while resolving generic type."));
    // An unregistered instantiation of a current definition ends without looping.
    EXPECT_EQ(
        ReflectionUtility::GetTypeIncludingFormerNames("Tests.Smart`1[[System.Double, mscorlib]], Tests"),
        nullptr);
}

// Only brackets and commas at the outermost level separate arguments. `2[[A, M1],[B`1[[C, M2]],
// M3]] therefore gives two, the second still holding its own nested argument list.
TEST_F(Registry, SplitsGenericArgumentsAtTheTopLevel) {
    EXPECT_EQ(ReflectionUtility::ParseGenericArguments("`2[[A, M1],[B`1[[C, M2]], M3]]"),
              (std::vector<std::string>{"A, M1", "B`1[[C, M2]], M3"}));
    // An arity without brackets has no arguments to return.
    EXPECT_TRUE(ReflectionUtility::ParseGenericArguments("`1").empty());
    // A definition named with its arity and a former name is still the definition.
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.SmartProperty`1, Core"),
              ReflectionUtility::GetType("Tests.Smart`1"));
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Unknown.Thing`1, Core"), nullptr);
    // The message shows how the name was divided: Unknown.Thing`1, Core became the name
    // "Unknown.Thing, Core" and the argument string "`1".
    EXPECT_TRUE(
        log.contains("Invalid generic arguments format for type 'Unknown.Thing, Core'. Passed "
                     "arguments string was: '`1'"));
}

// A former name leads to one type. A second mapping returns false and logs an error, and the first
// mapping stays in force.
TEST_F(Registry, AddsFormerNamesAtRunTimeAndRefusesDuplicates) {
    EXPECT_TRUE(ReflectionUtility::AddFormerTypeName(TypeOf<Tests::AssetsService>(), "Legacy.Assets"));
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.Assets"),
              TypeOf<Tests::AssetsService>());
    EXPECT_FALSE(ReflectionUtility::AddFormerTypeName("Tests.Tree, Tests", "Legacy.Assets"));
    EXPECT_TRUE(log.contains("Former type name 'Legacy.Assets' is already mapped"));
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.Assets"),
              TypeOf<Tests::AssetsService>());
    // A former name leading to a type that does not exist.
    EXPECT_TRUE(ReflectionUtility::AddFormerTypeName("Gone.Type, Gone", "Legacy.Gone"));
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Legacy.Gone"), nullptr);
    EXPECT_TRUE(log.contains("Could not load type 'Gone.Type, Gone'"));
}

TEST_F(Registry, ListsInheritingTypesInRegistrationOrder) {
    const Type* service = TypeOf<Tests::IService>();
    const Type* base = TypeOf<Tests::ServiceBase>();
    const Type* activity = TypeOf<Tests::ActivityService>();
    const Type* assets = TypeOf<Tests::AssetsService>();
    const Type* bundle = TypeOf<Tests::AssetBundleService>();
    using List = std::vector<const Type*>;
    ASSERT_TRUE(base->IsAbstract());
    // ServiceBase is left out as abstract and IService as an interface, unless the flags that
    // follow let them in.
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(service), (List{activity, assets, bundle}));
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(base), (List{activity, assets, bundle}));
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(service, true), (List{base, activity, assets, bundle}));
    // The last argument admits the requested type itself. Because it is an interface, it also
    // needs both flags set before it is listed.
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(service, true, true, {}, {}, true),
              (List{service, base, activity, assets, bundle}));
    // Excluding AssetsService takes its descendant AssetBundleService out as well, which leaves
    // ActivityService alone.
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(service, false, false, {}, {assets}), (List{activity}));
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(service, false, false, "Tests"),
              (List{activity, assets, bundle}));
    EXPECT_TRUE(ReflectionUtility::GetInheritingTypes(service, false, false, "Core").empty());
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(TypeOf<Tests::IOther>()), (List{assets, bundle}));
}

TEST_F(Registry, AbstractTypesAndInterfacesNeedTheirFlags) {
    // Interfaces count as abstract: an interface passes only with both flags.
    struct Case {
        bool includeAbstract, includeInterfaces, hasBase, hasInterface;
    } cases[] = {{false, false, false, false},
                 {true, false, true, false},
                 {false, true, false, false},
                 {true, true, true, true}};
    const Type* iservice = TypeOf<Tests::IService>();
    const Type* base = TypeOf<Tests::ServiceBase>();
    // Comparing the count with 1 checks two things where a type is expected: that it is present
    // and that it is not listed twice.
    for (const Case& c : cases) {
        const auto list = ReflectionUtility::GetInheritingTypes(iservice, c.includeAbstract,
                                                                c.includeInterfaces, {}, {}, true);
        EXPECT_EQ(std::count(list.begin(), list.end(), base) == 1, c.hasBase);
        EXPECT_EQ(std::count(list.begin(), list.end(), iservice) == 1, c.hasInterface);
    }
}

// For a generic base only the open definition counts. IntCache derives directly from Cache<int>,
// yet asking with that closed type gives false, so callers have to pass the definition.
TEST_F(Registry, GenericBaseMatchesThroughItsDefinitionOnly) {
    const Type* definition = T("Tests.Cache`1");
    EXPECT_TRUE(ReflectionUtility::InheritsOrImplements(TypeOf<Tests::IntCache>(), definition));
    EXPECT_FALSE(
        ReflectionUtility::InheritsOrImplements(TypeOf<Tests::IntCache>(), TypeOf<Tests::Cache<int>>()));
    EXPECT_TRUE(ReflectionUtility::InheritsOrImplements(TypeOf<Tests::AssetBundleService>(),
                                                        TypeOf<Tests::IOther>()));
    EXPECT_FALSE(
        ReflectionUtility::InheritsOrImplements(TypeOf<Tests::ActivityService>(), TypeOf<Tests::IOther>()));
    // Asked with the definition, the list holds the closed instantiation Cache<int> itself as well
    // as the class derived from it.
    EXPECT_EQ(ReflectionUtility::GetInheritingTypes(definition),
              (std::vector<const Type*>{TypeOf<Tests::Cache<int>>(), TypeOf<Tests::IntCache>()}));
}

TEST_F(Registry, CreatesInstancesAndCastsToTheirContracts) {
    // Created by name and held type-erased: the Instance remembers the exact type, and As<T>()
    // converts to any base or contract registered for it.
    Instance bundle = ReflectionUtility::CreateInstance("Tests.AssetBundleService");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle.GetType(), TypeOf<Tests::AssetBundleService>());
    ASSERT_TRUE(bundle.As<Tests::IService>());
    // 2 comes from AssetsService, whose Id() this class inherits, so the virtual call works
    // through the converted pointer.
    EXPECT_EQ(bundle.As<Tests::IService>()->Id(), 2);
    ASSERT_TRUE(bundle.As<Tests::IOther>());  // the second base sits at another address
    EXPECT_EQ(bundle.As<Tests::IOther>()->otherMark, 77);
    // A type that is not related gives null, so the result of As<T>() has to be checked before
    // use.
    EXPECT_EQ(bundle.As<Tests::Tree>(), nullptr);

    // The dynamic type is found behind a base pointer.
    std::shared_ptr<Tests::IService> asService = ReflectionUtility::CreateInstance<Tests::AssetsService>();
    // FromShared is given only an IService pointer and still reports AssetsService, the type of
    // the object behind it.
    Instance fromBase = Instance::FromShared(asService);
    EXPECT_EQ(fromBase.GetType(), TypeOf<Tests::AssetsService>());
    // The expected address is computed by way of AssetsService, because IService and IOther are
    // unrelated and static_cast cannot go from one to the other directly.
    EXPECT_EQ(fromBase.As<Tests::IOther>(),
              static_cast<Tests::IOther*>(static_cast<Tests::AssetsService*>(asService.get())));

    // An interface cannot be created: the result is an empty Instance and the reason is logged.
    EXPECT_FALSE(ReflectionUtility::CreateInstance(TypeOf<Tests::IService>()));
    EXPECT_TRUE(log.contains("Cannot create an instance of type 'Tests.IService'"));
    EXPECT_FALSE(ReflectionUtility::CreateInstance("No.Such.Type"));
}

TEST_F(Registry, DataAssetsAreMadeByTheEngine) {
    EXPECT_FALSE(ReflectionUtility::CreateInstance(TypeOf<Tests::Settings>()));  // no engine running
    // From here on an engine exists, so the request that just failed now succeeds.
    engine::Engine engine;
    Instance settings = ReflectionUtility::CreateInstance("Tests.Settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings.As<Tests::Settings>()->volume, 3);
    // The engine lists exactly one such asset, at the address held by the Instance, so the object
    // was made through the engine and not beside it.
    EXPECT_EQ(engine.FindAssetsOfType<Tests::Settings>(),
              std::vector<Tests::Settings*>{settings.As<Tests::Settings>()});
}

TEST_F(Registry, DefaultValuesOfValueTypes) {
    // A value type has a default, here a boxed 0. Reference types and void give an empty Instance.
    Instance zero = ReflectionUtility::GetDefaultValue(TypeOf<int>());
    ASSERT_TRUE(zero.As<int>());
    EXPECT_EQ(*zero.As<int>(), 0);
    Instance point = ReflectionUtility::GetDefaultValue(TypeOf<Tests::Point>());
    EXPECT_FALSE(point);  // registered as a class first: a reference type
    EXPECT_FALSE(ReflectionUtility::GetDefaultValue(TypeOf<Tests::Tree>()));
    // std::string is treated like a reference type here: no default value, not an empty string.
    EXPECT_FALSE(ReflectionUtility::GetDefaultValue(TypeOf<std::string>()));
    EXPECT_FALSE(ReflectionUtility::GetDefaultValue(T("System.Void")));
    EXPECT_FALSE(ReflectionUtility::GetDefaultValue(TypeOf<Tests::Hidden>()));
}

TEST_F(Registry, ListsOwnFieldsBeforeTheBasesFields) {
    std::vector<std::string> names;
    // Walks from the type itself to its base, keeping registration order within each.
    for (const FieldInfo* f : ReflectionUtility::GetAllFieldsForType(TypeOf<Tests::ActivityService>()))
        names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"own", "baseA", "baseB"}));
    EXPECT_TRUE(ReflectionUtility::GetAllFieldsForType(nullptr).empty());

    Instance activity = ReflectionUtility::CreateInstance(TypeOf<Tests::ActivityService>());
    const FieldInfo* baseB = TypeOf<Tests::ServiceBase>()->GetField("baseB");
    ASSERT_TRUE(baseB);
    EXPECT_EQ(baseB->FieldType(), TypeOf<int>());
    // The field was obtained from ServiceBase and is applied to an ActivityService. 2 is the
    // initial value of baseB in the new object.
    EXPECT_EQ(*baseB->GetValue(activity).As<int>(), 2);
    EXPECT_TRUE(baseB->SetValue(activity, Instance::Box(9)));
    EXPECT_EQ(activity.As<Tests::ActivityService>()->baseB, 9);
    // A boxed value of another type is refused with false; no conversion to int is attempted.
    EXPECT_FALSE(baseB->SetValue(activity, Instance::Box(std::string("nine"))));
    // A boxed int is not a ServiceBase, so there is no field to read and the result is empty.
    EXPECT_FALSE(baseB->GetValue(Instance::Box(3)));
}

TEST_F(Registry, DescribesListsArraysAndDictionaries) {
    const Type* holder = TypeOf<Tests::Holder>();
    const Type* numbers = holder->GetField("numbers")->FieldType();
    const Type* counts = holder->GetField("counts")->FieldType();
    const Type* trees = holder->GetField("trees")->FieldType();
    EXPECT_EQ(numbers->FullName(), "System.Collections.Generic.List`1[[System.Int32, mscorlib]]");
    EXPECT_TRUE(ReflectionUtility::IsListOrArray(numbers));
    EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(numbers), TypeOf<int>());
    EXPECT_TRUE(ReflectionUtility::IsListOrArray(trees));
    // The element type is Tree although the elements are stored as shared_ptr: the pointer is how
    // a reference is held, not part of the described type.
    EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(trees), TypeOf<Tests::Tree>());
    EXPECT_TRUE(ReflectionUtility::IsDictionary(counts));
    EXPECT_FALSE(ReflectionUtility::IsDictionary(numbers));
    EXPECT_EQ(counts->FullName(),
              "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int32, mscorlib]]");
    EXPECT_EQ(ReflectionUtility::GetDictionaryValueFieldInfo(counts)->FieldType(), TypeOf<int>());
    // A dictionary is not an array: the call returns null and logs, as does the dictionary query
    // on a list below.
    EXPECT_EQ(ReflectionUtility::GetArrayTypeElementType(counts), nullptr);
    EXPECT_TRUE(log.contains("Give type is not an array type"));
    EXPECT_EQ(ReflectionUtility::GetDictionaryValueFieldInfo(numbers), nullptr);
    EXPECT_TRUE(log.contains("Give type is not an dictionary type"));

    // Element and entry access through the type-erased operations.
    Instance object = ReflectionUtility::CreateInstance(holder);
    auto* h = object.As<Tests::Holder>();
    // The address of the field inside this very object, without its C++ type. It must be used only
    // with the operations obtained from the same field's type, here those of `numbers`.
    void* list = holder->GetField("numbers")->StorageOf(h);
    const ListOperations* ops = numbers->GetListOperations();
    // Growing the vector value-initialises the new elements, so element 0 stays 0 and only element
    // 1 is assigned, giving {0, 5}.
    ops->resize(list, 2);
    EXPECT_TRUE(ops->elementStorage.assign(ops->element(list, 1), Instance::Box(5)));
    EXPECT_EQ(h->numbers, (std::vector<int>{0, 5}));
    const DictionaryOperations* dict = counts->GetDictionaryOperations();
    void* map = holder->GetField("counts")->StorageOf(h);
    EXPECT_TRUE(dict->add(map, Instance::Box(std::string("a")), Instance::Box(1)));
    // A key already present is refused and keeps its first value, 1, so `add` cannot be used to
    // overwrite.
    EXPECT_FALSE(dict->add(map, Instance::Box(std::string("a")), Instance::Box(2)));
    EXPECT_EQ(h->counts.at("a"), 1);

    // A reference field holds the object itself and accepts any implementation of its type.
    const FieldInfo* service = holder->GetField("service");
    EXPECT_EQ(service->FieldType(), TypeOf<Tests::IService>());
    Instance activity = ReflectionUtility::CreateInstance(TypeOf<Tests::ActivityService>());
    EXPECT_TRUE(service->SetValue(object, activity));
    // Identity and not equality: the field shares the object with `activity` instead of holding a
    // copy.
    EXPECT_TRUE(service->GetValue(object).ReferenceEquals(activity));
    // A Tree does not implement IService, so the assignment is refused.
    EXPECT_FALSE(service->SetValue(object, ReflectionUtility::CreateInstance(TypeOf<Tests::Tree>())));
    // An empty Instance is a valid value for a reference field and sets it to null.
    EXPECT_TRUE(service->SetValue(object, Instance()));
    EXPECT_EQ(h->service, nullptr);

    // An object slot takes any value as it is.
    const FieldInfo* anything = holder->GetField("anything");
    EXPECT_EQ(anything->FieldType(), ReflectionUtility::GetType("System.Object"));
    EXPECT_TRUE(anything->SetValue(object, Instance::Box(std::string("text"))));
    EXPECT_EQ(*anything->GetValue(object).As<std::string>(), "text");
    EXPECT_TRUE(anything->SetValue(object, activity));
    EXPECT_TRUE(anything->GetValue(object).ReferenceEquals(activity));
}

// Sits in the unnamed namespace, which compilers spell in different ways. The expected name leaves
// that part out.
struct Local {};

// GCC writes the template argument as [with T = ...] and Clang as [T = ...], so both forms are fed
// in as fixed strings and give the same name whichever compiler builds the test.
TEST(CppTypeName, ReadsTheTypeFromEitherCompilersSignatureForm) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // The name ends at a semicolon, at the closing bracket or at a comma outside angle brackets.
    // In "Tests::Pair<int, Tests::Tree>, U = int" the first comma lies inside the angle brackets
    // and belongs to the type, while the second ends it.
    const Case cases[] = {
        {"std::string Palvorn::Utilities::CppTypeName() [with T = Palvorn::Core; std::string = "
         "std::basic_string<char>]",
         "Palvorn.Core"},
        {"std::string Palvorn::Utilities::CppTypeName() [T = Palvorn::Core]", "Palvorn.Core"},
        {"std::string Palvorn::Utilities::CppTypeName() [T = Tests::Pair<int, Tests::Tree>, U = int]",
         "Tests.Pair<int, Tests.Tree>"},
        {"std::string Palvorn::Utilities::CppTypeName() [with T = {anonymous}::Local]", "Local"},
        {"std::string Palvorn::Utilities::CppTypeName() [T = (anonymous namespace)::Local]", "Local"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Palvorn::Utilities::detail::TypeNameFromSignature(c.signature), c.name) << c.signature;
    // And from the compiler that built this test.
    EXPECT_EQ(CppTypeName<Tests::ActivityService>(), "Tests.ActivityService");
    EXPECT_EQ(CppTypeName<Local>(), "Local");
}

}  // namespace
