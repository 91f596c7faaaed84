/*
 * Keeps the process-wide table of type descriptors and the helpers that fill it. The first lookup
 * triggers EnsureFilled, which runs the platform's types, then this layer's, then the queued
 * modules, each through its own TypeRegistrar. New descriptors come from Create, which owns them
 * and enters them in the indexes; the caller then fills in the remaining fields. Container types
 * are added later, when TypeOf first meets them. One recursive mutex guards all of it, because
 * registration code calls back into the lookups.
 */
#include "services/utilities/TypeRegistry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "services/utilities/GoogleSheetsCache.h"
#include "services/utilities/Instance.h"
#include "services/utilities/TargetDirectory.h"
#include "services/utilities/TextCaseFormat.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Utilities {
namespace {

// The maps and named hold plain pointers into owned. Each descriptor sits in its own allocation,
// so these pointers stay valid while owned grows.
struct Registry {
    // Recursive because EnsureFilled holds it while registration functions call Find and Create on
    // the same thread.
    std::recursive_mutex mutex;
    bool filled = false;
    std::vector<std::unique_ptr<Type>> owned;  // registration order
    std::vector<const Type*> named;            // the types kept under their full name, registration order
    std::unordered_map<std::string, const Type*> byFullName;
    std::unordered_map<std::string, const Type*> byQualifiedName;
    std::unordered_map<std::type_index, const Type*> byCppType;
    std::vector<std::pair<std::string, TypeRegistry::ModuleRegistration>> modules;
    std::set<std::string> moduleNames;
};

Registry& State() {
    static Registry* r = new Registry();  // never destroyed: logging and lookups may run at teardown
    return *r;
}

// The registrar lives only for this call, and so do the throwaway descriptors it hands out for
// repeated types. A builder must not be kept after the registration function returns.
void RunModule(const std::string& name, TypeRegistry::ModuleRegistration registration) {
    TypeRegistrar registrar(name);
    registration(registrar);
}

// Splits a full name into short name and namespace. "Ns.Outer+Mid+Inner" gives the namespace "Ns"
// and the name "Inner": the first plus ends the outer type's path, the last one starts the name.
void SplitName(const std::string& fullName, std::string& name, std::string& ns) {
    // The outer type's path ends at the first bracket of a generic argument list or array suffix.
    std::string path = fullName.substr(0, fullName.find('['));
    // "Ns.Item[]" splits into the path "Ns.Item" and the suffix "[]", which is put back at the end
    // to give the name "Item[]".
    std::string suffix = fullName.substr(path.size());
    // Two opening brackets mark an argument list as ConstructedName writes it, so a constructed
    // list is named "List`1" like its definition.
    if (suffix.rfind("[[", 0) == 0) suffix.clear();  // constructed generics keep the definition's name
    const size_t plus = path.rfind('+');
    const size_t outerEnd = path.find('+');
    const std::string outer = path.substr(0, outerEnd);
    const size_t dot = outer.rfind('.');
    // A name without a dot has an empty namespace.
    ns = dot == std::string::npos ? "" : outer.substr(0, dot);
    if (plus != std::string::npos)
        name = path.substr(plus + 1);
    else
        name = dot == std::string::npos ? path : path.substr(dot + 1);
    name += suffix;
}

// This layer's own types, right after the platform's: the layers above build on them.
void RegisterUtilitiesTypes(TypeRegistrar& r) {
    // EnsureFilled starts this registrar as "Services". From here on the types are recorded under
    // "Core", which is the name OfModule has to be asked for.
    r.SetModule("Core");
    r.Enum<TargetDirectory>()
        .Value("Global", TargetDirectory::Global)
        .Value("DataPath", TargetDirectory::DataPath)
        .Value("PersistentDataPath", TargetDirectory::PersistentDataPath)
        .Value("Cache", TargetDirectory::Cache)
        .Value("StreamingAssets", TargetDirectory::StreamingAssets);
    r.Enum<TextCaseFormat>()
        .Value("Raw", TextCaseFormat::Raw)
        .Value("UpperCase", TextCaseFormat::UpperCase)
        .Value("LowerCase", TextCaseFormat::LowerCase)
        .Value("SentenceCase", TextCaseFormat::SentenceCase)
        .Value("TitleCase", TextCaseFormat::TitleCase);
    r.Struct<GoogleSheetsCache>()
        .Field("url", &GoogleSheetsCache::url)
        .Field("sheetsNames", &GoogleSheetsCache::sheetsNames)
        .Field("sheetsGuids", &GoogleSheetsCache::sheetsGuids)
        .Field("preferredSheet", &GoogleSheetsCache::preferredSheet);
}

}  // namespace

// Callers take this lock to make a lookup and the registration that follows it one step, as
// RegisterList does.
std::recursive_mutex& TypeRegistry::Mutex() {
    return State().mutex;
}

// Another thread that arrives during the fill waits on the lock. The filling thread itself may
// re-enter, returns at once and sees only what has been registered so far.
void TypeRegistry::EnsureFilled() {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    if (r.filled) return;
    r.filled = true;  // registration functions look types up while they run
    // Has to run first: later registrations need System.Object as their base and the primitives as
    // field and enum types.
    RunModule("mscorlib", &TypeRegistry::RegisterPlatformTypes);
    RunModule("Services", &RegisterUtilitiesTypes);
    // Modules may add further modules while they register.
    for (size_t i = 0; i < r.modules.size(); ++i) {
        // Copied rather than referenced, because a module that adds another one grows the vector
        // and may move its entries while this one runs.
        auto [name, registration] = r.modules[i];
        RunModule(name, registration);
    }
}

void TypeRegistry::AddModule(const std::string& moduleName, ModuleRegistration registration) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    // The null test comes first, so a call without a function does not use up the module name. A
    // name seen before is ignored, even with a different function.
    if (!registration || !r.moduleNames.insert(moduleName).second) return;
    r.modules.emplace_back(moduleName, registration);
    if (r.filled) RunModule(moduleName, registration);
}

// Returns null for an unknown type. It does not build container descriptors on demand; that is the
// step TypeOf adds.
const Type* TypeRegistry::Find(std::type_index cppType) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureFilled();
    auto it = r.byCppType.find(cppType);
    return it == r.byCppType.end() ? nullptr : it->second;
}

// Returns null, not the existing descriptor, when the C++ type already has one. It does not fill
// the registry, since the fill itself calls it. The new descriptor can be found at once, so the
// caller should hold the mutex until it has set the remaining fields.
Type* TypeRegistry::Create(const std::string& fullName, const std::string& moduleName,
                           std::optional<std::type_index> cppType) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    if (cppType && r.byCppType.count(*cppType)) return nullptr;
    std::unique_ptr<Type> t(new Type());
    t->fullName_ = fullName;
    t->moduleName_ = moduleName;
    SplitName(fullName, t->name_, t->namespace_);
    Type* raw = t.get();
    r.owned.push_back(std::move(t));
    if (cppType) r.byCppType.emplace(*cppType, raw);
    // The first type to take a full name keeps it. std::vector<T> and
    // std::vector<std::shared_ptr<T>> both have the element type T and so the same constructed
    // name: each is found by its C++ type, but only the first by name and in All.
    if (r.byFullName.emplace(fullName, raw).second) r.named.push_back(raw);
    r.byQualifiedName.emplace(raw->AssemblyQualifiedName(), raw);
    return raw;
}

const Type* TypeRegistry::Root() {
    static const Type* root = Find(std::type_index(typeid(Instance)));
    return root;
}

void TypeRegistry::RegisterPlatformTypes(TypeRegistrar& r) {
    // Made directly with Create and before anything else, because Root looks it up by the C++ type
    // Instance and the generic definitions below already ask for Root.
    Type* root = Create("System.Object", r.Module(), std::type_index(typeid(Instance)));
    root->isRootObject_ = true;
    // A slot of this type stores an Instance, so the value is copied as it is and not boxed a
    // second time.
    root->storage_.box = [](const void* storage) { return *static_cast<const Instance*>(storage); };
    root->storage_.assign = [](void* storage, const Instance& value) {
        *static_cast<Instance*>(storage) = value;
        return true;
    };
    // Has no C++ type, so it can be reached by name but not through TypeOf.
    Type* voidType = Create("System.Void", r.Module(), std::nullopt);
    voidType->isValueType_ = true;
    voidType->isVoid_ = true;
    r.Primitive<bool>("System.Boolean");
    r.Primitive<char16_t>("System.Char");
    r.Primitive<std::int8_t>("System.SByte");
    r.Primitive<std::uint8_t>("System.Byte");
    r.Primitive<std::int16_t>("System.Int16");
    r.Primitive<std::uint16_t>("System.UInt16");
    r.Primitive<std::int32_t>("System.Int32");
    r.Primitive<std::uint32_t>("System.UInt32");
    r.Primitive<std::int64_t>("System.Int64");
    r.Primitive<std::uint64_t>("System.UInt64");
    r.Primitive<float>("System.Single");
    r.Primitive<double>("System.Double");
    // Strings are stored by value like the types above, but SetUpValue leaves them unmarked as a
    // value type, and false keeps them from counting as primitive.
    r.Primitive<std::string>("System.String", false);
    // RegisterList and RegisterDictionary look these two up by exactly these names.
    r.GenericDefinition("System.Collections.Generic.List`1");
    r.GenericDefinition("System.Collections.Generic.Dictionary`2");
}

// Matches the whole text and builds nothing from it. A constructed list name is therefore found
// only after TypeOf has registered that list.
const Type* TypeRegistry::ByFullName(const std::string& fullName) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureFilled();
    auto it = r.byFullName.find(fullName);
    return it == r.byFullName.end() ? nullptr : it->second;
}

// The text must equal what AssemblyQualifiedName gave when the descriptor was created; nothing is
// normalised here.
const Type* TypeRegistry::ByQualifiedName(const std::string& strippedQualifiedName) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureFilled();
    auto it = r.byQualifiedName.find(strippedQualifiedName);
    return it == r.byQualifiedName.end() ? nullptr : it->second;
}

std::vector<const Type*> TypeRegistry::All() {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureFilled();
    // Returns a copy, so the caller can walk it without the lock while more types are registered.
    return r.named;
}

std::vector<const Type*> TypeRegistry::OfModule(const std::string& moduleName) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    EnsureFilled();
    std::vector<const Type*> out;
    // Walks owned, not named, so it also returns types whose full name was already taken by
    // another.
    for (const auto& t : r.owned)
        if (t->ModuleName() == moduleName) out.push_back(t.get());
    return out;
}

// --- registration helpers --------------------------------------------------------------------

const Type* TypeRegistry::RegisterList(std::type_index cppType, const Type* element,
                                       const ListOperations& ops, bool isArray) {
    // Held from the lookup to the last field, so two threads that first meet the same list type
    // cannot both register it, nor can one find it half filled.
    std::lock_guard lock(TypeRegistry::Mutex());
    if (const Type* existing = TypeRegistry::Find(cppType)) return existing;
    Type* t = nullptr;
    if (isArray) {
        // An array belongs to its element's module and appends brackets to its name:
        // "System.Int32" gives "System.Int32[]". Lists in the other branch go to "mscorlib"
        // whatever their element.
        t = TypeRegistry::Create(element->FullName() + "[]", element->ModuleName(), cppType);
        if (!t) return TypeRegistry::Find(cppType);
        t->isArray_ = true;
        t->elementType_ = element;
        t->baseType_ = TypeRegistry::Root();
    } else {
        const Type* definition = TypeRegistry::ByFullName("System.Collections.Generic.List`1");
        t = TypeRegistry::Create(TypeRegistrar::ConstructedName(definition, {element}), "mscorlib", cppType);
        if (!t) return TypeRegistry::Find(cppType);
        t->genericDefinition_ = definition;
        t->genericArguments_ = {element};
        t->baseType_ = TypeRegistry::Root();
    }
    t->list_ = std::make_unique<ListOperations>(ops);
    t->storage_ = StorageOperations{};  // lists are reached through their owner's slot
    return t;
}

const Type* TypeRegistry::RegisterDictionary(std::type_index cppType, const Type* key, const Type* value,
                                             const DictionaryOperations& ops) {
    std::lock_guard lock(TypeRegistry::Mutex());
    if (const Type* existing = TypeRegistry::Find(cppType)) return existing;
    const Type* definition = TypeRegistry::ByFullName("System.Collections.Generic.Dictionary`2");
    // The order of the arguments is key, then value, in the name as well as in genericArguments_.
    Type* t =
        TypeRegistry::Create(TypeRegistrar::ConstructedName(definition, {key, value}), "mscorlib", cppType);
    if (!t) return TypeRegistry::Find(cppType);
    t->genericDefinition_ = definition;
    t->genericArguments_ = {key, value};
    t->baseType_ = TypeRegistry::Root();
    t->dictionary_ = std::make_unique<DictionaryOperations>(ops);
    // The address function returns the pointer it is given, because that pointer is already the
    // value's storage and not an owning object to look into.
    t->dictionaryValueField_ = std::make_unique<FieldInfo>(
        "value", t, value, true, [](void* valueStorage) { return valueStorage; }, ops.valueStorage,
        std::vector<std::shared_ptr<const Attribute>>{});
    return t;
}

namespace detail {

// Fetches the asset that a factory has just created, so it must be called right after CreateAsset.
// Returns null without an engine, without assets, or when the newest asset has another name. The
// factory casts the result to its own type on the strength of that name match alone.
std::shared_ptr<engine::DataAsset> AdoptLastAsset(const std::string& typeName) {
    engine::Engine* e = engine::Engine::Current();
    if (!e || e->assets().empty()) return nullptr;
    auto asset = e->assets().back();
    return asset && asset->name() == typeName ? asset : nullptr;
}

// g++ writes "... [with T = X; ...]", clang "... [T = X, ...]"; anonymous namespaces are
// "{anonymous}::" and "(anonymous namespace)::".
std::string TypeNameFromSignature(std::string_view prettyFunction) {
    size_t start = std::string_view::npos;
    for (const std::string_view marker : {"[with T = ", "[T = "}) {
        start = prettyFunction.find(marker);
        if (start != std::string_view::npos) {
            start += marker.size();
            break;
        }
    }
    // With neither marker present, the whole signature text becomes the name.
    if (start == std::string_view::npos) return std::string(prettyFunction);
    // Separators count only outside brackets. In "[T = ns::Pair<int, long>]" the comma lies at
    // depth 1 and is passed over, and the closing square bracket ends the type at depth 0.
    int depth = 0;
    size_t end = start;
    for (; end < prettyFunction.size(); ++end) {
        const char c = prettyFunction[end];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && (c == ';' || c == ',' || c == ']')) break;
    }
    std::string cpp(prettyFunction.substr(start, end - start));
    std::string out;
    for (size_t i = 0; i < cpp.size(); ++i) {
        bool anonymous = false;
        for (const std::string_view a :
             {std::string_view("{anonymous}::"), std::string_view("(anonymous namespace)::")}) {
            if (cpp.compare(i, a.size(), a) == 0) {
                // Stops on the marker's last character; the loop's own increment then steps past
                // it.
                i += a.size() - 1;
                anonymous = true;
                break;
            }
        }
        if (anonymous) continue;
        // Each "::" becomes one dot, also between a class and a type nested in it, so SplitName
        // counts the outer class as part of the namespace. Pass a full name with a plus to have it
        // treated as nested.
        if (cpp.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
            continue;
        }
        out += cpp[i];
    }
    return out;
}

}  // namespace detail

// --- TypeRegistrar / GenericDefinitionBuilder --------------------------------------------------

std::string TypeRegistrar::ConstructedName(const Type* definition,
                                           const std::vector<const Type*>& arguments) {
    // Every argument gets its own brackets inside an outer pair, as in "Dictionary`2[[K],[V]]"
    // with qualified names for K and V. A missing definition for two arguments is written "?`2", a
    // missing argument "?".
    std::string name =
        definition ? definition->FullName() : std::string("?`") + std::to_string(arguments.size());
    name += '[';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) name += ',';
        name += '[' + (arguments[i] ? arguments[i]->AssemblyQualifiedName() : std::string("?")) + ']';
    }
    name += ']';
    return name;
}

// An interface has no base, not even System.Object.
void TypeRegistrar::MarkInterface(Type* t) {
    t->isInterface_ = true;
    t->isAbstract_ = true;
    t->baseType_ = nullptr;
}

// Short name and namespace come from the definition, while the full name keeps the arguments.
// Without a definition the parts that SplitName found remain.
void TypeRegistrar::SetGeneric(Type* t, const Type* definition, std::vector<const Type*> arguments) {
    t->genericDefinition_ = definition;
    t->genericArguments_ = std::move(arguments);
    if (definition) {
        t->name_ = definition->Name();
        t->namespace_ = definition->Namespace();
    }
}

// Gives the caller something to write to, so chained builder calls work the same for a repeated
// type. Each one is allocated separately and stays valid until the registrar is destroyed.
Type* TypeRegistrar::Discarded() {
    discarded_.push_back(std::unique_ptr<Type>(new Type()));
    return discarded_.back().get();
}

GenericDefinitionBuilder TypeRegistrar::GenericDefinition(const std::string& fullName) {
    // Without a C++ type Create does not return null. Repeating a name makes a second descriptor,
    // but lookups by name keep finding the first.
    Type* t = TypeRegistry::Create(fullName, module_, std::nullopt);
    t->isGenericDefinition_ = true;
    t->baseType_ = TypeRegistry::Root();
    return GenericDefinitionBuilder(t);
}

GenericDefinitionBuilder& GenericDefinitionBuilder::FormerlyKnownAs(std::string previousName) {
    return With(FormerlyKnownAsAttribute(std::move(previousName)));
}
GenericDefinitionBuilder& GenericDefinitionBuilder::Interface() {
    type_->isInterface_ = true;
    type_->isAbstract_ = true;
    // Takes back the System.Object base that GenericDefinition set.
    type_->baseType_ = nullptr;
    return *this;
}
GenericDefinitionBuilder& GenericDefinitionBuilder::Abstract() {
    type_->isAbstract_ = true;
    return *this;
}
GenericDefinitionBuilder& GenericDefinitionBuilder::ValueType() {
    type_->isValueType_ = true;
    return *this;
}
void GenericDefinitionBuilder::AddAttribute(std::shared_ptr<const Attribute> attribute) {
    type_->attributes_.push_back(std::move(attribute));
}

}  // namespace Palvorn::Utilities
