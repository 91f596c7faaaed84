/*
 * Turns each analytics call into an in-memory record and one queued line of the event file. The
 * public reports only fill typed parameters and hand them to Take, which stamps the time and user
 * id, adds the record to a short history and queues a closure for the writer thread. That thread
 * later builds the line with LineOf and counts it as written or failed. Callers and writer share
 * one state behind one mutex, so Snapshot and Reset flush the queue before they lock it.
 */
#include "engine/analytics/DTDAnalytics.h"

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsEventFile.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {
namespace {

// The mutex guards both other fields, which calling threads and the writer's callback change. The
// flag sits outside State, so Snapshot does not return it.
struct Shared {
    std::mutex mutex;
    DTDAnalytics::State state;
    bool writeFailureLogged = false;
};

Shared& S() {
    static Shared s;
    return s;
}

// Follows the engine's clock while an engine is current and falls back to the system clock
// otherwise, so a call made without an engine still gets a time.
std::int64_t DeviceMillis() {
    if (Engine* e = Engine::Current()) return e->clock().utcNowMillis();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds an array rather than an object, so the order of the entries and repeated keys survive. A
// "level" of 7 becomes {"key":"level","type":"long","value":7}.
nlohmann::json Entries(const DTDCustomEventParameters& parameters) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : parameters.entries()) {
        nlohmann::json value;
        // Assigning inside the visitor keeps the held type: a long stays a JSON integer and a bool
        // stays true or false.
        std::visit([&value](const auto& v) { value = v; }, e.value);
        out.push_back(
            {{"key", e.key}, {"type", DTDCustomEventParameters::KindName(e.value)}, {"value", value}});
    }
    return out;
}

void Take(std::string report, std::string name, DTDCustomEventParameters parameters,
          DTDCustomEventParameters resources = {}) {
    auto record = std::make_shared<DTDAnalytics::Record>();
    record->report = std::move(report);
    record->name = std::move(name);
    record->parameters = std::move(parameters);
    record->resources = std::move(resources);
    record->deviceTimeMillis = DeviceMillis();
    {
        std::lock_guard lock(S().mutex);
        auto& st = S().state;
        // Runs under the same lock as the copy below, so the setUserId record already carries the
        // new id while earlier records keep theirs. It relies on SetUserId adding the id as the
        // first parameter and as a string; an event merely named "setUserId" has the report
        // "customEvent" and does not get here.
        if (record->report == "setUserId")
            st.userId = std::get<std::string>(record->parameters.entries().front().value);
        record->userId = st.userId;
        // The record must be complete by now, since the history and the writer share it as const.
        st.recent.push_back(record);
        while (st.recent.size() > DTDAnalytics::RecentLimit) st.recent.pop_front();
        ++st.taken;
    }
    // The line is built on the writer thread: the caller's frame pays for the record only.
    std::shared_ptr<const DTDAnalytics::Record> shared = std::move(record);
    // The closure holds its own reference, so the record stays alive for the writer even after
    // newer calls have pushed it out of the history.
    AnalyticsEventFile::Append([shared] { return DTDAnalytics::LineOf(*shared); },
                               [](bool written) {
                                   {
                                       std::lock_guard lock(S().mutex);
                                       if (written) {
                                           ++S().state.written;
                                           return;
                                       }
                                       ++S().state.writeFailures;
                                       // Only the first failure since the start or the last Reset
                                       // is logged. The lock's scope closes before the log call,
                                       // so logging does not hold up other callers.
                                       if (S().writeFailureLogged) return;
                                       S().writeFailureLogged = true;
                                   }
                                   Debug::LogError("DTDAnalytics: cannot write " +
                                                   AnalyticsEventFile::Path() +
                                                   "; events are kept in memory only");
                               });
}

DTDCustomEventParameters Params() {
    return {};
}

}  // namespace

void DTDAnalytics::SetUserId(const std::string& userId) {
    auto p = Params();
    p.Add("userId", userId);
    Take("setUserId", "setUserId", std::move(p));
}

void DTDAnalytics::CustomEvent(const std::string& eventName, const DTDCustomEventParameters& parameters) {
    Take("customEvent", eventName, parameters);
}

// Moves the entries into the record instead of copying them, so the caller's set should not be
// read afterwards.
void DTDAnalytics::CustomEvent(const std::string& eventName, DTDCustomEventParameters&& parameters) {
    Take("customEvent", eventName, std::move(parameters));
}

void DTDAnalytics::Tutorial(std::int32_t step) {
    auto p = Params();
    // The widening is needed: a plain int32 converts equally well to the int64, double and bool
    // overloads of Add, and the call would be ambiguous.
    p.Add("step", std::int64_t{step});
    Take("tutorial", "tutorial", std::move(p));
}

void DTDAnalytics::LevelUp(std::int32_t level) {
    auto p = Params();
    p.Add("level", std::int64_t{level});
    Take("levelUp", "levelUp", std::move(p));
}

void DTDAnalytics::CurrentLevel(std::int32_t level) {
    auto p = Params();
    p.Add("level", std::int64_t{level});
    Take("currentLevel", "currentLevel", std::move(p));
}

// The amounts travel as resources, so "parameters" is an empty array on this line. An empty
// balance leaves "resources" out as well.
void DTDAnalytics::CurrentBalance(const std::map<std::string, std::int64_t>& balance) {
    auto r = Params();
    for (const auto& [name, amount] : balance) r.Add(name, amount);
    Take("currentBalance", "currentBalance", {}, std::move(r));
}

void DTDAnalytics::CurrencyAccrual(const std::string& currencyName, std::int32_t currencyAmount,
                                   const std::string& source, DTDAccrualType type) {
    auto p = Params();
    p.Add("currencyName", currencyName);
    p.Add("currencyAmount", std::int64_t{currencyAmount});
    p.Add("source", source);
    // Picks the const char* overload of Add; without that overload the pointer would convert to
    // bool rather than to a string.
    p.Add("accrualType", type == DTDAccrualType::Bought ? "bought" : "earned");
    Take("currencyAccrual", "currencyAccrual", std::move(p));
}

void DTDAnalytics::VirtualCurrencyPayment(const std::string& purchaseId, const std::string& purchaseType,
                                          std::int32_t purchaseAmount,
                                          const std::map<std::string, std::int32_t>& resources) {
    auto p = Params();
    p.Add("purchaseId", purchaseId);
    p.Add("purchaseType", purchaseType);
    p.Add("purchaseAmount", std::int64_t{purchaseAmount});
    auto r = Params();
    for (const auto& [name, amount] : resources) r.Add(name, std::int64_t{amount});
    Take("virtualCurrencyPayment", "virtualCurrencyPayment", std::move(p), std::move(r));
}

void DTDAnalytics::RealCurrencyPayment(const std::string& orderId, double price, const std::string& productId,
                                       const std::string& currencyCode) {
    auto p = Params();
    p.Add("orderId", orderId);
    p.Add("price", price);
    p.Add("productId", productId);
    p.Add("currencyCode", currencyCode);
    Take("realCurrencyPayment", "realCurrencyPayment", std::move(p));
}

std::string DTDAnalytics::LineOf(const Record& record) {
    nlohmann::json line = {{"channel", "custom"},     {"report", record.report},
                           {"name", record.name},     {"parameters", Entries(record.parameters)},
                           {"userId", record.userId}, {"deviceTimeMillis", record.deviceTimeMillis}};
    if (!record.resources.empty()) line["resources"] = Entries(record.resources);
    // Indent -1 keeps the JSON on one line, and line breaks inside strings are escaped, so one
    // record stays one line. The replace handler swaps invalid UTF-8 for a replacement character
    // instead of throwing on the writer thread.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DTDAnalytics::State DTDAnalytics::Snapshot() {
    // The lines handed over before the call are counted as written or failed.
    AnalyticsEventFile::Flush();
    // Locked only after the flush: the writer's callback needs this mutex, so waiting for it with
    // the lock held would never end.
    std::lock_guard lock(S().mutex);
    return S().state;
}

void DTDAnalytics::Reset() {
    // Lets pending lines report first, so results of calls made before the reset are not counted
    // in the new state.
    AnalyticsEventFile::Flush();
    std::lock_guard lock(S().mutex);
    S().state = State{};
    S().writeFailureLogged = false;
}

}  // namespace engine
