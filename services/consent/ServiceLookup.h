#pragma once
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "services/core/Core.h"
#include "services/core/config/Config.h"

namespace Palvorn {

// How the consent layer and the platform adapters find their peers: through the core, or, while
// a Scope lives (tests), only among the services and configuration the scope was given.
class ServiceLookup {
public:
    template <class T>
    static std::shared_ptr<T> Get() {
        if (Scope* scope = Current()) {
            for (const auto& service : scope->services_)
                if (auto found = std::dynamic_pointer_cast<T>(service)) return found;
            return nullptr;
        }
        return Core::GetService<T>();
    }
    static std::shared_ptr<Palvorn::Config> Config() {
        if (Scope* scope = Current()) return scope->config_;
        return Core::Config();
    }

    class Scope {
    public:
        Scope() : previous_(Current()) { Current() = this; }
        ~Scope() { Current() = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        template <class T>
        void Add(std::shared_ptr<T> service) {
            services_.push_back(std::dynamic_pointer_cast<ICoreServiceBase>(std::move(service)));
        }
        void Remove(const std::shared_ptr<ICoreServiceBase>& service) { std::erase(services_, service); }
        void SetConfig(std::shared_ptr<Palvorn::Config> config) { config_ = std::move(config); }

    private:
        friend class ServiceLookup;
        Scope* previous_;
        std::vector<std::shared_ptr<ICoreServiceBase>> services_;
        std::shared_ptr<Palvorn::Config> config_;
    };

private:
    static Scope*& Current() {
        static Scope* current = nullptr;
        return current;
    }
};

}  // namespace Palvorn
