/*
 * Turns type names into registered types, following renames, and answers structural questions
 * about types. A name is looked up in TypeRegistry without its version, culture and key parts; if
 * that fails, TryGetFormerType consults a process-wide map of former names. For generics,
 * TryMappingGenericType resolves the arguments and restarts the whole lookup with the rebuilt
 * name, so these functions call each other in a cycle, which a per-thread list of names in
 * progress brings to an end. The former-name map is guarded by the registry mutex, and messages
 * gathered under it are logged after its release.
 */
#include "services/utilities/ReflectionUtility.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

#include "services/logging/Log.h"

namespace Palvorn::Utilities {

using FilteredLogger::Log;

namespace {

// Shared by all threads; read or change it only with the registry mutex held.
struct FormerNames {
    size_t scanned = 0;  // registered types already read; modules added later are read on the next use
    std::map<std::string, std::string> map;
};

FormerNames& Former() {
    // Allocated once and never deleted, so the map stays usable while other static objects are
    // destroyed at exit.
    static FormerNames* f = new FormerNames();
    return *f;
}

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the match of "\d+.\d+.\d+.\d+" from `at` (group `group` of four), or 0; greedy with
// backtracking, a dot matching any character but a line break.
size_t MatchVersion(std::string_view s, size_t at, int group) {
    size_t end = at;
    while (end < s.size() && IsDigit(s[end])) ++end;
    // Gives back one digit at a time when the rest does not match. In "1234567" the first group
    // shrinks to "1", because the separators may be digits too, and the groups become 1, 3, 5 and
    // 7.
    for (size_t digitsEnd = end; digitsEnd > at; --digitsEnd) {
        // The value is an index into s, so a caller that starts at 10 gets the ten characters
        // before the version counted in.
        if (group == 3) return digitsEnd;
        if (digitsEnd >= s.size() || s[digitsEnd] == '\n') continue;
        if (size_t m = MatchVersion(s, digitsEnd + 1, group + 1)) return m;
    }
    return 0;
}

// Splits at the last comma standing at index 1 or later.
bool SplitAtLastComma(std::string_view s, std::string& typePart, std::string& modulePart) {
    // For "X`1[[A, M]], Mod" the last comma is the one before the module. Without a module, as in
    // "X`1[[A, M]]", it lies inside the brackets and the parts are "X`1[[A" and "M]]", so callers
    // must deal with that form themselves.
    const size_t comma = s.rfind(',');
    if (comma == std::string_view::npos || comma < 1) {
        typePart = std::string(s);
        modulePart.clear();
        return false;
    }
    typePart = std::string(s.substr(0, comma));
    modulePart = Trim(s.substr(comma + 1));
    return true;
}

// The comma that separates the module from the type, outside any brackets; npos when none.
size_t TopLevelComma(std::string_view s) {
    // Commas inside brackets belong to generic arguments or array ranks: in "X`1[[A, M]], Mod" the
    // one after A is seen at depth 2 and skipped.
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[')
            ++depth;
        else if (s[i] == ']')
            --depth;
        else if (s[i] == ',' && depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// The platform's own lookup: a module-qualified name by its module, a bare name by full name.
const Type* PlatformLookup(std::string_view typeName) {
    const std::string stripped = ReflectionUtility::StripAssemblyFullyQualifiedTypeName(typeName);
    const size_t comma = TopLevelComma(stripped);
    if (comma == std::string::npos) return TypeRegistry::ByFullName(Trim(stripped));
    // Both parts are trimmed and joined again with exactly ", ", so "A.B,M" and "A.B , M" ask the
    // registry for the same key.
    return TypeRegistry::ByQualifiedName(Trim(stripped.substr(0, comma)) + ", " +
                                         Trim(stripped.substr(comma + 1)));
}

// A lookup that may end in a type-load error: the named type does not exist.
struct LoadResult {
    const Type* type = nullptr;
    // Set only when a former name maps to a module-qualified, non-generic name that the lookup
    // cannot find; an ordinary unknown name leaves it false.
    bool loadError = false;
    std::string failedName;
};

// Messages are logged only once the registry lock is released: a logger being created on another
// thread may be waiting for that lock.
using Messages = std::vector<std::string>;

void LogAll(const Messages& messages) {
    for (const std::string& m : messages) Log::Error(m);
}

void AddFormer(FormerNames& f, const std::string& previous, const std::string& current, Messages& messages) {
    // emplace leaves an existing entry alone, so the first declaration wins. Declaring the same
    // pair twice is silent; only a different target gives a message.
    auto [it, added] = f.map.emplace(previous, current);
    if (!added && it->second != current)
        messages.push_back("Former type name '" + previous + "' is declared for both '" + it->second +
                           "' and '" + current + "'. The first declaration is used.");
}

// Call with the registry lock held.
FormerNames& BuiltFormerNames(Messages& messages) {
    FormerNames& f = Former();
    const std::vector<const Type*> all = TypeRegistry::All();
    // The index survives between calls, so the attributes of each type are read once. This relies
    // on new types being appended to the list: one inserted before the index would be missed.
    for (; f.scanned < all.size(); ++f.scanned) {
        const Type* t = all[f.scanned];
        for (const FormerlyKnownAsAttribute* a : t->GetAttributesOf<FormerlyKnownAsAttribute>())
            AddFormer(f, a->PreviousName(),
                      ReflectionUtility::StripAssemblyFullyQualifiedTypeName(t->AssemblyQualifiedName()),
                      messages);
    }
    return f;
}

// Names being resolved on this thread: a generic name that maps onto itself ends here.
thread_local std::vector<std::string> resolving;

const Type* TryMappingGenericType(const std::string& strippedTypeNameWithAssembly,
                                  const std::string& arguments);

LoadResult TryGetFormerType(const std::string& fullTypeName, const std::string& assemblyName) {
    LoadResult result;
    std::string name = fullTypeName;
    // The array suffix is taken off first because former names are recorded for the element type;
    // it goes back on once the current name is known.
    const bool isArray = EndsWith(name, "[]");
    if (isArray) name.resize(name.size() - 2);
    const std::string baseName = ReflectionUtility::StripGenericSpecification(name);
    // The stripped name is a prefix of the full one, so the remainder is the whole specification.
    // "Old`1[[A, M]]" gives "Old" and "`1[[A, M]]", and with module Mod the key is "Old, Mod".
    const std::string genericArguments = name.substr(baseName.size());
    const std::string key = assemblyName.empty() ? baseName : baseName + ", " + assemblyName;

    std::string current;
    Messages messages;
    {
        // The guard covers only the map access. The target is copied out, so the logging and the
        // recursive lookups below run after it is released.
        std::lock_guard lock(TypeRegistry::Mutex());
        FormerNames& f = BuiltFormerNames(messages);
        auto it = f.map.find(key);
        if (it != f.map.end()) current = it->second;
    }
    LogAll(messages);
    if (current.empty()) {
        // The outer type has no recorded rename, but one of its arguments may have, so the name is
        // tried again with each argument resolved.
        if (!genericArguments.empty()) result.type = TryMappingGenericType(key, genericArguments);
        return result;
    }
    // Puts the requested arguments on the new name: "New, Mod" with "`1[[A, M]]" becomes
    // "New`1[[A, M]], Mod".
    if (!genericArguments.empty())
        current = ReflectionUtility::CreateGenericTypeName(current, genericArguments);
    if (isArray) {
        const size_t comma = current.rfind(',');
        // The suffix belongs to the type part, before the module: "New, Mod" becomes "New[], Mod".
        current.insert(comma == std::string::npos ? current.size() : comma, "[]");
    }
    const size_t comma = current.find(',');
    if (comma != std::string::npos && comma > 0) {
        result.type = PlatformLookup(current);
        if (!result.type) {
            if (!genericArguments.empty()) {
                // The renamed outer type may exist while an argument still carries a former name,
                // so this is not yet a load error.
                result.type = TryMappingGenericType(current, genericArguments);
            } else {
                result.loadError = true;
                result.failedName = current;
            }
        }
    } else {
        result.type = ReflectionUtility::GetType(current);
    }
    return result;
}

const Type* TryMappingGenericType(const std::string& strippedTypeNameWithAssembly,
                                  const std::string& arguments) {
    // An empty list means that no argument in double brackets was found, for example in "`1[A]".
    const std::vector<std::string> names = ReflectionUtility::ParseGenericArguments(arguments);
    if (names.empty()) {
        Log::ErrorFormat(
            "Invalid generic arguments format for type '{0}'. Passed arguments string was: '{1}'",
            strippedTypeNameWithAssembly, arguments);
        return nullptr;
    }
    std::vector<const Type*> types;
    for (const std::string& argument : names) {
        // Each argument goes through the full resolution, so nested generics and renamed arguments
        // are handled by the same path. One unknown argument fails the whole type.
        const Type* t = ReflectionUtility::GetTypeIncludingFormerNames(argument);
        if (!t) {
            Log::ErrorFormat("Unknown type '{0}' while resolving generic type.", argument);
            return nullptr;
        }
        types.push_back(t);
    }
    std::string list;
    for (size_t i = 0; i < types.size(); ++i) {
        if (i) list += ',';
        list += '[' +
                ReflectionUtility::StripAssemblyFullyQualifiedTypeName(types[i]->AssemblyQualifiedName()) +
                ']';
    }
    // The count is taken from the resolved arguments. Two of them give "`2[[A, M],[B, M]]", the
    // form that ParseGenericArguments reads back.
    const std::string genericSuffix = '`' + std::to_string(types.size()) + '[' + list + ']';
    // If no argument changed, this can rebuild the very name already being resolved; the list in
    // resolving then makes the call return null instead of recursing without end.
    return ReflectionUtility::GetTypeIncludingFormerNames(
        ReflectionUtility::CreateGenericTypeName(strippedTypeNameWithAssembly, genericSuffix));
}

}  // namespace

const Type* ReflectionUtility::GetType(std::string_view fullName) {
    // The exact name is tried first; only on a miss is it stripped, split and trimmed for the
    // second lookup.
    if (const Type* t = TypeRegistry::ByFullName(std::string(fullName))) return t;
    return PlatformLookup(fullName);
}

bool ReflectionUtility::TryGetType(std::string_view fullName, const Type*& type) {
    type = GetType(fullName);
    return type != nullptr;
}

std::vector<const Type*> ReflectionUtility::GetAllTypes() {
    return TypeRegistry::All();
}

const Type* ReflectionUtility::GetTypeIncludingFormerNames(std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    const std::string requested(typeName);
    // Compared on the text as given. Meeting the same text again on this thread means a cycle, and
    // null lets the outer call finish.
    if (std::find(resolving.begin(), resolving.end(), requested) != resolving.end()) return nullptr;
    resolving.push_back(requested);
    // Removes the entry on every way out, early returns included. An entry left behind would make
    // later requests for that name on this thread return null.
    struct Pop {
        ~Pop() { resolving.pop_back(); }
    } pop;

    const std::string stripped = StripAssemblyFullyQualifiedTypeName(typeName);
    std::string typePart, modulePart;
    SplitAtLastComma(stripped, typePart, modulePart);
    // A name ending in "]]" has nothing after its generic arguments, so the split above cut inside
    // the brackets. Such a name is still looked up directly, but not as a former name, since its
    // two parts are meaningless.
    const bool genericWithoutModule = EndsWith(stripped, "]]");

    const Type* type = modulePart.empty() ? GetType(typeName) : PlatformLookup(typeName);
    LoadResult former;
    if (!type && !genericWithoutModule) {
        former = TryGetFormerType(typePart, modulePart);
        type = former.type;
    }
    if (!type && genericWithoutModule) {
        Log::ErrorFormat(
            "Invalid type name exception for type '{0}'. Generic types names are required to have "
            "assembly name specified",
            requested);
        return nullptr;
    }
    if (former.loadError) {
        // A former name that leads to no type: the error cannot be answered by a later lookup.
        Log::Error("Could not load type '" + former.failedName + "' named by the former type name '" +
                   requested + "'.");
        return nullptr;
    }
    return type;
}

Instance ReflectionUtility::CreateInstance(std::string_view typeFullName) {
    // A name that resolves to nothing arrives as a null type and gives an empty instance.
    return CreateInstance(GetTypeIncludingFormerNames(typeFullName));
}

Instance ReflectionUtility::CreateInstance(const Type* type) {
    if (!type) return {};
    Instance instance = type->CreateInstance();
    if (!instance)
        Log::Error("Cannot create an instance of type '" + type->FullName() +
                   "': it is abstract, generic or has no parameterless creation.");
    return instance;
}

Instance ReflectionUtility::GetDefaultValue(const Type* type) {
    // Reference types, void and null have no default instance and return quietly; the failures
    // below are logged.
    if (!type || !type->IsValueType() || type->IsVoid()) return {};
    if (type->ContainsGenericParameters()) {
        Log::Error("The supplied value type <" + type->FullName() +
                   "> contains generic parameters, so the default value cannot be retrieved");
        return {};
    }
    // Primitives are exempt from the visibility check.
    if (!type->IsPrimitive() && !type->IsPublic()) {
        Log::Error("The supplied value type <" + type->FullName() +
                   "> is not a publicly-visible type, so the default value cannot be retrieved");
        return {};
    }
    Instance value = type->CreateInstance();
    if (!value)
        Log::Error(
            "The Activator.CreateInstance method could not create a default instance of the supplied value "
            "type <" +
            type->FullName() + "> (Inner Exception message: \"No parameterless constructor defined.\")");
    return value;
}

std::vector<const Type*> ReflectionUtility::GetInheritingTypes(
    const Type* baseType, bool includeAbstract, bool includeInterfaces, std::string_view customAssembly,
    const std::vector<const Type*>& excludingDerivingFrom, bool includeBaseType) {
    // An empty module name means the whole registry. The order of the candidates is kept in the
    // result.
    const std::vector<const Type*> candidates =
        customAssembly.empty() ? TypeRegistry::All() : TypeRegistry::OfModule(std::string(customAssembly));
    std::vector<const Type*> out;
    for (const Type* t : candidates) {
        // This test comes before the interface test, so an interface that also reports itself
        // abstract needs both flags to be listed.
        if (t->IsAbstract() && !includeAbstract) continue;
        if (t->IsInterface() && !includeInterfaces) continue;
        if (t == baseType && !includeBaseType) continue;
        if (!InheritsOrImplements(t, baseType)) continue;
        // An excluded type removes itself as well as everything below it.
        const bool excluded =
            std::any_of(excludingDerivingFrom.begin(), excludingDerivingFrom.end(),
                        [t](const Type* e) { return t == e || InheritsOrImplements(t, e); });
        if (!excluded) out.push_back(t);
    }
    return out;
}

bool ReflectionUtility::InheritsOrImplements(const Type* checkedType, const Type* baseType) {
    if (!checkedType || !baseType) return false;
    if (!baseType->IsGenericType()) return baseType->IsAssignableFrom(checkedType);
    // A generic base is compared with the generic definition of each type up the chain, the
    // checked type included. A class derived from X`1[[A, M]] therefore matches when baseType is
    // the definition X`1.
    for (const Type* t = checkedType; t && !t->IsRootObject(); t = t->BaseType())
        if (t->IsGenericType() && t->GetGenericTypeDefinition() == baseType) return true;
    return false;
}

bool ReflectionUtility::IsListOrArray(const Type* type) {
    // A list is recognised by being generic and having list operations registered, not by its
    // name.
    return type && (type->IsArray() || (type->IsGenericType() && type->GetListOperations()));
}

bool ReflectionUtility::IsDictionary(const Type* type) {
    return type && type->IsGenericType() && type->GetDictionaryOperations();
}

const Type* ReflectionUtility::GetArrayTypeElementType(const Type* type) {
    if (!IsListOrArray(type)) {
        Log::Error("Give type is not an array type");
        return nullptr;
    }
    if (type->IsArray()) return type->GetElementType();
    // For a list the element type is its first generic argument.
    const auto& arguments = type->GetGenericArguments();
    return arguments.empty() ? nullptr : arguments.front();
}

const FieldInfo* ReflectionUtility::GetDictionaryValueFieldInfo(const Type* type) {
    if (!IsDictionary(type)) {
        Log::Error("Give type is not an dictionary type");
        return nullptr;
    }
    return type->GetDictionaryValueField();
}

std::vector<const FieldInfo*> ReflectionUtility::GetAllFieldsForType(const Type* type) {
    std::vector<const FieldInfo*> out;
    // Goes from the type towards the root, so fields of the most derived type come first. A null
    // type gives an empty list.
    for (const Type* t = type; t; t = t->BaseType()) {
        const auto own = t->GetFields();
        out.insert(out.end(), own.begin(), own.end());
    }
    return out;
}

std::string ReflectionUtility::StripAssemblyFullyQualifiedTypeName(std::string_view typeName) {
    // Removes every ", Culture=\w*", ", PublicKeyToken=\w*" and ", Version=\d+.\d+.\d+.\d+"
    // (the dots standing for any character).
    std::string out;
    out.reserve(typeName.size());
    for (size_t i = 0; i < typeName.size();) {
        const std::string_view rest = typeName.substr(i);
        size_t skip = 0;
        for (std::string_view key : {std::string_view(", Culture="), std::string_view(", PublicKeyToken=")}) {
            if (rest.substr(0, key.size()) == key) {
                skip = key.size();
                while (skip < rest.size() && IsWordChar(rest[skip])) ++skip;
                break;
            }
        }
        // A version that does not have four groups gives 0 and is copied through unchanged.
        if (!skip && rest.substr(0, 10) == ", Version=") skip = MatchVersion(rest, 10, 0);
        if (skip) {
            i += skip;
        } else {
            out += typeName[i];
            ++i;
        }
    }
    return out;
}

std::string ReflectionUtility::StripGenericSpecification(std::string_view typeName) {
    const size_t tick = typeName.find('`');
    // The pattern needs at least one character after the backquote.
    if (tick == std::string_view::npos || tick + 1 >= typeName.size()) return std::string(typeName);
    // Cuts at the first backquote and drops everything behind it, a module name included, so
    // callers split the module off beforehand.
    return std::string(typeName.substr(0, tick));
}

std::string ReflectionUtility::CreateGenericTypeName(std::string_view typeNameWithAssembly,
                                                     std::string_view genericArguments) {
    std::string typePart, modulePart;
    const bool hasModule = SplitAtLastComma(typeNameWithAssembly, typePart, modulePart);
    // Old arguments are replaced, not extended: "X`1[[A, M]], Mod" with "`1[[B, M]]" gives
    // "X`1[[B, M]], Mod". The new arguments must bring their own backquote and count.
    std::string out = StripGenericSpecification(typePart) + std::string(genericArguments);
    if (hasModule) out += ", " + modulePart;
    return out;
}

std::vector<std::string> ReflectionUtility::ParseGenericArguments(std::string_view genericArguments) {
    std::vector<std::string> out;
    int depth = 0;
    std::optional<std::string> current;
    for (const char c : genericArguments) {
        if (c == '[') {
            ++depth;
            // Depth 1 is the list and depth 2 opens an argument; deeper brackets are copied as
            // part of it. "`2[[A, M],[B`1[[C, M]], M]]" gives "A, M" and "B`1[[C, M]], M", while
            // the count and the comma between arguments are skipped.
            if (depth == 2)
                current.emplace();
            else if (depth > 2 && current)
                *current += c;
        } else if (c == ']') {
            if (current) {
                if (depth == 2) {
                    out.push_back(*current);
                    current.reset();
                } else if (depth >= 3) {
                    *current += c;
                }
            } else if (depth >= 2) {
                Log::ErrorFormat("'{0}' is not a valid generic arguments format.", genericArguments);
            }
            --depth;
        } else if (current) {
            *current += c;
        }
    }
    // An argument whose closing bracket never came is still in current and is left out.
    return out;
}

std::map<std::string, std::string> ReflectionUtility::FormerTypeNamesMap() {
    Messages messages;
    std::map<std::string, std::string> copy;
    {
        std::lock_guard lock(TypeRegistry::Mutex());
        // Copied under the lock, after types registered since the last use have been read, so the
        // caller's map is not affected by later additions.
        copy = BuiltFormerNames(messages).map;
    }
    LogAll(messages);
    return copy;
}

bool ReflectionUtility::AddFormerTypeName(const Type* type, std::string_view previousName) {
    if (!type) return false;
    return AddFormerTypeName(type->AssemblyQualifiedName(), previousName);
}

bool ReflectionUtility::AddFormerTypeName(std::string_view currentTypeName, std::string_view previousName) {
    Messages messages;
    bool added = false;
    {
        std::lock_guard lock(TypeRegistry::Mutex());
        // Declared former names are read in first, so they take precedence over one added here.
        FormerNames& f = BuiltFormerNames(messages);
        const std::string current = StripAssemblyFullyQualifiedTypeName(currentTypeName);
        // The former name is stored as given, whereas lookups use "Name" or "Name, Module" without
        // generic arguments or array suffix. It must be passed in that form to be found.
        auto [it, inserted] = f.map.emplace(std::string(previousName), current);
        added = inserted;
        // Unlike a repeated declaration, adding a known former name again is reported even when
        // the target is the same.
        if (!added)
            messages.push_back("Former type name '" + std::string(previousName) + "' is already mapped to '" +
                               it->second + "'.");
    }
    LogAll(messages);
    return added;
}

void ReflectionUtility::AddModule(const std::string& moduleName,
                                  TypeRegistry::ModuleRegistration registration) {
    // Former names declared by the new types enter the map at its next use, when the scan
    // continues from where it stopped.
    TypeRegistry::AddModule(moduleName, registration);
}

}  // namespace Palvorn::Utilities
