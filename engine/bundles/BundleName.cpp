/*
 * Tests a bundle name against a fixed ASCII set, whatever the locale; refusing '/' and a leading
 * dot rules out paths and "..".
 */
#include "engine/bundles/BundleName.h"

namespace engine {

bool BundleName::IsPlain(std::string_view name) {
    if (name.empty() || name.size() > kMaxLength || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
