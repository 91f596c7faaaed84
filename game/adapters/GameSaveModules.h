#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace tolvanne {

class SaveLoadProxy;

// Every save module of the game, one row per record kind. The ids are the keys of records that
// players already hold: a row's id never changes and a retired id is never reused.
class GameSaveModules {
public:
    enum class Kind { Local, Cloud };
    struct Row {
        const char* module;  // the module's object in the game scene
        Kind kind;
        std::int32_t id;
        std::int32_t priority;  // rebuild order, higher first
        bool loadOnStart;
    };

    static const std::vector<Row>& Table();
    // Adds the module's proxy to its object with the ids, priority and flag of its rows; null when
    // the table has no row for the module.
    static SaveLoadProxy* Attach(engine::GameObject* go, std::string_view module);
};

}  // namespace tolvanne
