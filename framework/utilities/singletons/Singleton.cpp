#include "framework/utilities/singletons/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tolvanne::detail {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                             std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(type.name());
}

std::weak_ptr<void> RunToken() {
    // The run is the engine's life: the token is held by one of its frame hooks, so an engine
    // made later (tests make one per case) starts open again.
    static std::weak_ptr<void> token;
    static engine::Engine* owner = nullptr;
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
        static const auto forever = std::make_shared<int>(0);
        return forever;
    }
    if (owner != e || token.expired()) {
        auto t = std::make_shared<int>(0);
        e->AddFrameHook(engine::FramePhase::Destroy, [t] {});
        token = t;
        owner = e;
    }
    return token;
}

}  // namespace tolvanne::detail
