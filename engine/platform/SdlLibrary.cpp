#include "engine/platform/SdlLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {
struct Loaded {
    SdlLibrary library;
    std::string error;  // empty when every function was found
};

Loaded LoadSdl() {
    Loaded l;
    // The library stays loaded for the rest of the process: SDL keeps threads and hooks.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = std::string("cannot load SDL2: ") + (why ? why : "unknown reason");
        return l;
    }
#define TOLVANNE_SDL_LOOKUP(name)                                     \
    if (void* symbol = dlsym(handle, #name))                          \
        l.library.name = reinterpret_cast<decltype(&::name)>(symbol); \
    else if (l.error.empty())                                         \
        l.error = "SDL2 lacks " #name;
    TOLVANNE_SDL_FUNCTIONS(TOLVANNE_SDL_LOOKUP)
#undef TOLVANNE_SDL_LOOKUP
    return l;
}
}  // namespace

const SdlLibrary* SdlLibrary::Get(std::string* error) {
    static const Loaded loaded = LoadSdl();
    if (!loaded.error.empty()) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace engine
