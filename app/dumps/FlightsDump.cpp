/*
 * Walks the running flights of the reward particles controller once, building a detailed list and
 * a summary by kind in the same pass. The pulsing counter, the fever tokens and the pool's idle
 * count are added afterwards. Without a controller only a false controller flag is returned.
 */
#include "app/dumps/FlightsDump.h"

#include <nlohmann/json.hpp>
#include <string>

#include "board/model/CurrencyType.h"
#include "engine/core/GameObject.h"
#include "framework/utilities/pools/UIImagePool.h"
#include "shell/effects/RewardParticlesController.h"

namespace tolvanne::host {

namespace {

// Only x and y are kept; z is dropped.
nlohmann::json Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y});
}

}  // namespace

nlohmann::json DumpFlights() {
    const RewardParticlesController* c = RewardParticlesController::Instance();
    if (!c) return nlohmann::json{{"controller", false}};
    nlohmann::json flights = nlohmann::json::array();
    nlohmann::json byKind = nlohmann::json::object();
    for (const auto& f : c->runningFlights()) {
        nlohmann::json one;
        const std::string kind(RewardFlightKindName(f->kind));
        one["kind"] = kind;
        one["currency"] = ToString(f->currency);
        one["from"] = f->from;
        one["fromPosition"] = Point(f->fromPosition);
        one["to"] = f->to;
        one["toPosition"] = Point(f->toPosition);
        one["particles"] = f->particles;
        one["launched"] = f->launched;
        one["landed"] = f->landed;
        one["launching"] = f->launching;
        // Unset images are skipped, so this array holds only the particles that have a position to
        // report.
        nlohmann::json inAir = nlohmann::json::array();
        for (const auto& image : f->inAir)
            if (image) inAir.push_back(Point(image->transform()->position()));
        one["inAir"] = std::move(inAir);
        // Indexing a JSON object with a new key inserts a null, which the next line turns into
        // zero counts. Two flights of one kind with 3 and 2 images in the air end up as flights 2
        // and particlesInAir 5.
        auto& entry = byKind[kind];
        if (entry.is_null()) entry = {{"flights", 0}, {"particlesInAir", 0}};
        entry["flights"] = entry["flights"].get<int>() + 1;
        entry["particlesInAir"] = entry["particlesInAir"].get<int>() + static_cast<int>(one["inAir"].size());
        // This has to stay last in the loop: the move empties the record, and the summary above
        // reads the size of its inAir array.
        flights.push_back(std::move(one));
    }
    // Stays null while no counter is pulsing.
    nlohmann::json pulse = nullptr;
    if (const engine::RectTransform* counter = c->pulsingCounter()) {
        // A counter's icon goes by its counter's name, as the flights name their ends.
        const engine::GameObject* go = counter->gameObject();
        // An object called "Icon" is reported under its parent's name; an "Icon" without a parent
        // keeps its own.
        const std::string name = go->name() == "Icon" && go->parent() ? go->parent()->name() : go->name();
        pulse = {{"counter", name}, {"scale", counter->localScale().x}};
    }
    nlohmann::json out;
    out["controller"] = true;
    out["flights"] = std::move(flights);
    out["byKind"] = std::move(byKind);
    out["pulse"] = std::move(pulse);
    out["feverTokens"] = c->feverTokensHeld();
    out["poolIdle"] = c->imagePool ? static_cast<int>(c->imagePool->Count()) : 0;
    return out;
}

}  // namespace tolvanne::host
