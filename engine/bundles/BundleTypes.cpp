/*
 * Keeps one reader per entry kind in a process-wide table behind a mutex, and uses it to turn a
 * bundle entry into a typed object.
 */
#include "engine/bundles/BundleTypes.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<BundleEntryType, BundleTypes::Reader> readers;
};

Registry& registry() {
    // Built on first use, so a Register call made during static initialization still finds a live
    // table.
    static Registry r;
    return r;
}

}  // namespace

bool BundleTypes::Register(BundleEntryType type, Reader reader) {
    if (type == BundleEntryType::SpriteAtlas || !reader) return false;
    std::lock_guard lock(registry().mutex);
    registry().readers[type] = std::move(reader);
    return true;
}

bool BundleTypes::HasReader(BundleEntryType type) {
    std::lock_guard lock(registry().mutex);
    return registry().readers.count(type) != 0;
}

std::shared_ptr<BundleAsset> BundleTypes::Read(const BundleEntry& entry, const SpriteLookup& sprites,
                                               std::string& error) {
    Reader reader;
    {
        // Copied out so the reader runs without the lock: the mutex is not recursive, and a reader
        // that called Register would otherwise deadlock.
        std::lock_guard lock(registry().mutex);
        auto it = registry().readers.find(entry.type);
        if (it != registry().readers.end()) reader = it->second;
    }
    if (!reader) {
        error = "no reader for the entry's type";
        return nullptr;
    }
    auto object = reader(entry, sprites, error);
    if (object && object->name.empty()) object->name = entry.name;
    return object;
}

}  // namespace engine
