/*
 * Keeps the balances and the end time of infinity energy in one static Wallet, while the component
 * in instance_ lends it settings, analytics switches and the save proxy. Balance changes end in
 * SetCurrency, which stores the amount and then raises onCurrencyAmountChanged; AddCurrency and
 * SubtractCurrency clamp the result before it and request saves after it. When loading,
 * WalletRefusal judges a parsed record before RecreateCloudState or RecreateLocalState writes it
 * to the wallet. For a short cloud record to keep the former local energy, the local record has to
 * be restored before the cloud one.
 */
#include "board/economy/EconomyController.h"

#include <algorithm>

#include "board/model/GameplayInternalSettings.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

// Lives outside the component, so balances and listeners carry over when one EconomyController
// replaces another.
struct EconomyController::Wallet {
    std::map<CurrencyType, std::int64_t> currencyState;
    std::int64_t infinityEnergyTime = 0;
    engine::Event<CurrencyType, std::int64_t, std::int64_t, bool> onCurrencyAmountChanged;
    engine::Event<> onInfinityEnergyAdd;
    engine::Event<std::int64_t> onInfinityEnergyTime;

    Wallet() { Reset(); }
    // The keys set here decide which currencies exist: SetCurrency, AddCurrency and
    // SubtractCurrency look a type up and refuse it when it is missing. Listeners are left
    // attached.
    void Reset() {
        currencyState = {{CurrencyType::Energy, 0},
                         {CurrencyType::Coins, 0},
                         {CurrencyType::Gems, 0},
                         {CurrencyType::Piggy, 0},
                         {CurrencyType::PetTicket, 0}};
        currencyState[CurrencyType::Energy] = 100;
        infinityEnergyTime = 0;
    }
};

namespace {

// Indexed by the currency's value.
constexpr std::array<std::int64_t, 5> kMaxCurrencyAmounts{
    100, EconomyController::kMaxAmount, EconomyController::kMaxAmount, EconomyController::kMaxAmount,
    EconomyController::kMaxAmount};

int Index(CurrencyType type) {
    return static_cast<int>(type);
}
// Guards the lookups in the five-entry tables, so a cast from an arbitrary integer cannot read
// past them. A new currency needs this bound and the tables extended together.
bool Indexed(CurrencyType type) {
    return Index(type) >= 0 && Index(type) < 5;
}

// balance + delta within [0, the largest 64-bit value], without overflowing on the way.
std::int64_t ClampedSum(std::int64_t balance, std::int64_t delta, bool subtract) {
    std::int64_t result = 0;
    const bool overflow = subtract ? __builtin_sub_overflow(balance, delta, &result)
                                   : __builtin_add_overflow(balance, delta, &result);
    // The direction of the overflow picks the end of the range: kMaxAmount plus 10 stays at
    // kMaxAmount, and subtracting a negative delta counts as adding.
    if (overflow) return (subtract ? delta < 0 : delta > 0) ? EconomyController::kMaxAmount : 0;
    // A plain shortfall ends at zero: 30 less 50 gives -30, which becomes 0.
    return std::max<std::int64_t>(result, 0);
}

}  // namespace

// Built on the first call, so callers need no component and no set-up order.
EconomyController::Wallet& EconomyController::wallet() {
    static Wallet state;
    return state;
}

// Drops the listeners too, including the one a live component added in Awake, while instance_
// keeps pointing at that component.
void EconomyController::ResetStaticState() {
    wallet().Reset();
    wallet().onCurrencyAmountChanged.RemoveAll();
    wallet().onInfinityEnergyAdd.RemoveAll();
    wallet().onInfinityEnergyTime.RemoveAll();
}

std::int64_t EconomyController::Now() {
    return UnifiedTimeController::GetCurrentTimestamp();
}

engine::Event<CurrencyType, std::int64_t, std::int64_t, bool>& EconomyController::onCurrencyAmountChanged() {
    return wallet().onCurrencyAmountChanged;
}
engine::Event<>& EconomyController::onInfinityEnergyAdd() {
    return wallet().onInfinityEnergyAdd;
}
engine::Event<std::int64_t>& EconomyController::onInfinityEnergyTime() {
    return wallet().onInfinityEnergyTime;
}

// Returns references to static strings, so they stay valid for the caller; a type outside the
// table gives an empty name.
const std::string& EconomyController::AnalyticsName(CurrencyType type) {
    static const std::array<std::string, 5> names{"energy", "coins", "gem", "piggy", "pet_ticket"};
    static const std::string none;
    return Indexed(type) ? names[static_cast<std::size_t>(Index(type))] : none;
}

const std::string& EconomyController::AnalyticsType(CurrencyType type) {
    static const std::array<std::string, 5> kinds{"board_currency", "soft_currency", "hard_currency", "piggy",
                                                  "pet_ticket"};
    static const std::string none;
    return Indexed(type) ? kinds[static_cast<std::size_t>(Index(type))] : none;
}

// An unknown type reads as 0 without an error, unlike HasEnoughCurrency, which logs it.
std::int64_t EconomyController::GetCurrencyAmount(CurrencyType type) {
    const auto& state = wallet().currencyState;
    const auto found = state.find(type);
    return found == state.end() ? 0 : found->second;
}

bool EconomyController::HasEnoughCurrency(CurrencyType type, std::int64_t amount) {
    // During infinity energy any energy price is affordable, whatever the balance;
    // SubtractCurrency has the matching exception and takes nothing.
    if (type == CurrencyType::Energy && IsInfinityEnergy()) return true;
    const auto& state = wallet().currencyState;
    const auto found = state.find(type);
    if (found == state.end()) {
        engine::Debug::LogError("[Economy] Invalid currency type! " + ToString(type));
        return false;
    }
    return found->second >= amount;
}

// The single place that writes a balance. It stores the amount as given, without clamping, and
// does not request a save, so callers see to both.
bool EconomyController::SetCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                                    bool /*isPurchase*/, bool animUI) {
    auto& state = wallet().currencyState;
    const auto found = state.find(type);
    if (found == state.end()) {
        engine::Debug::LogError("[Economy] Invalid currency type! " + ToString(type));
        return false;
    }
    const std::int64_t previous = found->second;
    // Stored before the event is raised, so a listener that calls GetCurrencyAmount already reads
    // the new balance.
    found->second = amount;
    // Restoring a save passes kNoLogAnalytics as the source, which keeps loaded balances from
    // being reported as changes.
    if (Switches().currentBalance && type != CurrencyType::None && type != CurrencyType::Piggy &&
        source != kNoLogAnalytics)
        engine::DTDAnalytics::CurrentBalance({{AnalyticsName(type), amount}});
    wallet().onCurrencyAmountChanged.Invoke(type, amount, previous, animUI);
    return true;
}

// Reports the gain first and changes the balance afterwards. Analytics gets the requested amount,
// even where ClampedSum then cuts the balance off at kMaxAmount.
bool EconomyController::AddCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                                    bool isPurchase) {
    const auto& state = wallet().currencyState;
    const auto found = state.find(type);
    if (found == state.end()) {
        engine::Debug::LogError("[Economy] Invalid currency type! " + ToString(type));
        return false;
    }
    const DTDData switches = Switches();
    if (amount > 0 && type != CurrencyType::Piggy && type != CurrencyType::None && switches.currencyAccrual)
        engine::DTDAnalytics::CurrencyAccrual(
            AnalyticsName(type), static_cast<std::int32_t>(amount), source,
            isPurchase ? engine::DTDAccrualType::Bought : engine::DTDAccrualType::Earned);
    if (switches.currency_earned)
        DTDSendAnalytics::SendAnalytics(
            EventTable::currency_earned,
            {{"currency_name", AnalyticsName(type)}, {"amount", amount}, {"source", source}});
    // The result can be ignored because the type was found above, which is the one thing
    // SetCurrency refuses.
    SetCurrency(type, ClampedSum(found->second, amount, false), source, isPurchase, true);
    RequestSaves();
    return true;
}

bool EconomyController::SubtractCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                                         bool isPurchase) {
    // Nothing is taken, no event is raised and no save is requested, yet the caller sees a
    // successful payment.
    if (type == CurrencyType::Energy && IsInfinityEnergy()) return true;
    const auto& state = wallet().currencyState;
    const auto found = state.find(type);
    if (found == state.end()) {
        engine::Debug::LogError("[Economy] Invalid currency type! " + std::to_string(Index(type)));
        return false;
    }
    // Logs without stopping, so a caller that wants to refuse a purchase has to ask
    // HasEnoughCurrency beforehand.
    if (found->second < amount)
        engine::Debug::LogError(
            "[Economy] Subtracting more currency than the player has!Consider checking the logic of the "
            "system.");
    SetCurrency(type, ClampedSum(found->second, amount, true), source, isPurchase, true);
    RequestSaves();
    return true;
}

// Raises the change event with equal old and new amounts, which makes counters redraw without
// looking like a gain or a spend.
void EconomyController::UpdateCurrency(CurrencyType type) {
    const std::int64_t balance = GetCurrencyAmount(type);
    wallet().onCurrencyAmountChanged.Invoke(type, balance, balance, true);
}

// AddCurrency and SetCurrency do not apply this limit, so energy can pass its 100: a balance of 90
// plus 50 becomes 140.
std::int64_t EconomyController::GetMaxCurrencyAmount(CurrencyType type) {
    return Indexed(type) ? kMaxCurrencyAmounts[static_cast<std::size_t>(Index(type))] : 0;
}

// Writes without animation and without a save request. The source is an ordinary one, so the
// balance report still goes out when its switch is on.
void EconomyController::SetDefaultCurrencyAmounts(CurrencyType type) {
    SetCurrency(type, StartingAmount(type), "set_default", false, false);
}

// The amounts come from the settings of the current component; without a component or settings,
// and for a type with no case such as Piggy, the result is 0.
std::int64_t EconomyController::StartingAmount(CurrencyType type) {
    std::int64_t amount = 0;
    const GameplayInternalSettings* settings =
        instance_ ? instance_->gameplayInternalSettings.get() : nullptr;
    if (settings) {
        switch (type) {
            case CurrencyType::Energy:
                amount = settings->StartingEnergy();
                break;
            case CurrencyType::Coins:
                amount = settings->StartingCoins();
                break;
            case CurrencyType::Gems:
                amount = settings->StartingGems();
                break;
            case CurrencyType::PetTicket:
                amount = settings->StartingPetTickets();
                break;
            default:
                break;
        }
    }
    return amount;
}

// Zero stands for no period. An end time that has passed stays stored, so the comparison with
// Now() is what ends the effect.
bool EconomyController::IsInfinityEnergy() {
    const std::int64_t end = wallet().infinityEnergyTime;
    return end != 0 && Now() < end;
}

void EconomyController::AddInfinityEnergy(std::int64_t seconds) {
    const std::int64_t now = Now();
    auto& w = wallet();
    // Time left over is kept and a past end counts as none. At 1000 with an end of 1300, adding
    // 600 gives 1900; with an end of 900 it gives 1600.
    w.infinityEnergyTime = now + seconds + std::max<std::int64_t>(0, w.infinityEnergyTime - now);
    w.onInfinityEnergyAdd.Invoke();
    // Listeners receive the seconds just added, not the total time left.
    w.onInfinityEnergyTime.Invoke(seconds);
}

void EconomyController::ResetInfinityEnergy() {
    wallet().infinityEnergyTime = 0;
}

// Stays true after the period has run out, until the end time is set back to zero;
// IsInfinityEnergy tells whether it is still running.
bool EconomyController::InfinityEnergyIsNoReset() {
    return wallet().infinityEnergyTime != 0;
}

// With no period set, the result is the negated current time, so check for a zero end before
// treating it as a time since expiry.
std::int64_t EconomyController::GetInfinityEnergyDurationIsSeconds() {
    return wallet().infinityEnergyTime - Now();
}

std::int64_t EconomyController::infinityEnergyTime() {
    return wallet().infinityEnergyTime;
}

// Read afresh at each call, so a replaced component or changed config takes effect at once.
DTDData EconomyController::Switches() {
    const EconomyController* current = instance_.get();
    const DTDAnalyticsConfig* config = current ? current->analyticsConfig.get() : nullptr;
    return config ? config->Data() : DTDData{};
}

void EconomyController::RequestSaves() {
    // Every change asks for both saves; the save manager writes them after the frame.
    if (!instance_ || !instance_->saveLoadProxy) return;
    instance_->saveLoadProxy->RequestLocalSave();
    instance_->saveLoadProxy->RequestCloudSave();
}

// The newest component wins: an earlier one loses its whole game object, and the static wallet
// carries on with the new one.
void EconomyController::Awake() {
    EconomyController* earlier = instance_.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
    // Created once with an empty value and reused; OnInfinityEnergyTime fills in the seconds
    // before each log.
    onInfinityEnergy_ = AnalyticsController::CreateNewTree(AnalyticsStrings::EventType::infinity_energy,
                                                           {{"infinity_energy", ""}});
    infinityListener_ =
        wallet().onInfinityEnergyTime.Add([this](std::int64_t seconds) { OnInfinityEnergyTime(seconds); });
}

// Registers functions instead of numbers, so the balance is looked up when it is asked for. They
// capture nothing and call a static method, so they do not depend on this component staying alive.
void EconomyController::Start() {
    using Long = DTDSendAnalytics::LongProvider;
    DTDSendAnalytics::RegisterUniversalParameter("currency_coin",
                                                 Long([] { return GetCurrencyAmount(CurrencyType::Coins); }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "currency_energy", Long([] { return GetCurrencyAmount(CurrencyType::Energy); }));
    DTDSendAnalytics::RegisterUniversalParameter("currency_gem",
                                                 Long([] { return GetCurrencyAmount(CurrencyType::Gems); }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "currency_tickets", Long([] { return GetCurrencyAmount(CurrencyType::PetTicket); }));
}

// The wallet outlives the component, and a listener left behind would call through a dangling
// this.
void EconomyController::OnDestroy() {
    wallet().onInfinityEnergyTime.Remove(infinityListener_);
}

void EconomyController::OnInfinityEnergyTime(std::int64_t seconds) {
    AnalyticsController::AddOrSetParameter(onInfinityEnergy_, "infinity_energy", std::to_string(seconds));
    AnalyticsController::LogEventTree(onInfinityEnergy_, true);
    DTDSendAnalytics::SendAnalytics(EventTable::infinite_energy,
                                    {{"seconds", seconds}, {"source", std::string("merge_fever")}});
}

// ---- Save records ------------------------------------------------------------------------

void EconomyController::CaptureCloudState(std::string& buffer) {
    // The position is the format: coins, gems, pet tickets, energy, in the order
    // RecreateCloudState reads them. Piggy is not part of the record. A further amount belongs at
    // the end, with the upper count of 4 raised in both places that check a cloud record.
    persistentStateCloud.currencyAmounts = {
        GetCurrencyAmount(CurrencyType::Coins), GetCurrencyAmount(CurrencyType::Gems),
        GetCurrencyAmount(CurrencyType::PetTicket), GetCurrencyAmount(CurrencyType::Energy)};
    persistentStateCloud.infinityEnergyTime = wallet().infinityEnergyTime;
    // Appended, so whatever the buffer already holds is kept.
    buffer += engine::json::ToJson(persistentStateCloud);
}

namespace {

// Returns the first reason to refuse a record, or nothing if it is acceptable. A missing
// currencyAmounts field is not a reason here, so the restoring methods test for it themselves
// before they index the list.
template <class Record>
std::optional<std::string> WalletRefusal(const engine::json::ReadResult<Record>& read, std::size_t minCount,
                                         std::size_t maxCount) {
    if (auto why = SaveRecordCheck::Shape(read.report)) return why;
    const auto& amounts = read.value.currencyAmounts;
    // With the cloud limits of 2 and 4, a present but empty list is refused, and so is one of five
    // amounts.
    if (read.has("currencyAmounts") && (amounts.size() < minCount || amounts.size() > maxCount))
        return "the field currencyAmounts holds " + std::to_string(amounts.size()) + " amounts, outside " +
               std::to_string(minCount) + " to " + std::to_string(maxCount);
    for (std::size_t i = 0; i < amounts.size(); ++i)
        if (auto why = SaveRecordCheck::NotNegative("currencyAmounts[" + std::to_string(i) + "]", amounts[i]))
            return why;
    return SaveRecordCheck::Stamp("infinityEnergyTime", read.value.infinityEnergyTime);
}

}  // namespace

// Judges without touching the wallet, and a blank record passes as nothing saved. The limits have
// to match those in RecreateCloudState, or a record accepted here would be dropped there.
std::optional<std::string> EconomyController::RefuseCloudRecord(std::string_view data) {
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    return WalletRefusal(engine::json::FromJson<PersistentStateCloud>(data), 2, 4);
}

std::optional<std::string> EconomyController::RefuseLocalRecord(std::string_view data) {
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    return WalletRefusal(engine::json::FromJson<PersistentStateLocal>(data), 1, 1);
}

// Ends in one of two ways: the record's amounts are written, or the starting amounts are, when the
// data is absent, refused or lacks the amount list.
void EconomyController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || data->empty()) {
        RecreateDefaultStateCloud();
        return;
    }
    auto read = engine::json::FromJson<PersistentStateCloud>(*data);
    if (auto why = WalletRefusal(read, 2, 4)) {
        SaveRecordCheck::LogRefusal("[Economy]", "wallet", read.ok(), "starting amounts", *why);
        RecreateDefaultStateCloud();
        return;
    }
    if (!read.has("currencyAmounts")) {
        RecreateDefaultStateCloud();
        return;
    }
    persistentStateCloud = std::move(read.value);
    const auto& amounts = persistentStateCloud.currencyAmounts;
    // Silent on purpose: loading shows the amounts without animation and sends no balance report.
    auto write = [](CurrencyType type, std::int64_t amount) {
        SetCurrency(type, amount, kNoLogAnalytics, false, false);
    };
    if (amounts.size() == 4) {
        write(CurrencyType::Coins, amounts[0]);
        write(CurrencyType::Gems, amounts[1]);
        write(CurrencyType::PetTicket, amounts[2]);
        write(CurrencyType::Energy, amounts[3]);
    } else if (amounts.size() == 3 || amounts.size() == 2) {
        // Shorter lists hold coins and gems, then pet tickets if there is a third amount. What the
        // list lacks is filled from the starting amounts.
        write(CurrencyType::Coins, amounts[0]);
        write(CurrencyType::Gems, amounts[1]);
        if (amounts.size() == 3)
            write(CurrencyType::PetTicket, amounts[2]);
        else
            write(CurrencyType::PetTicket, StartingAmount(CurrencyType::PetTicket));
        // The former local record already gave the energy and the end time.
        if (_isOldLocalSaveLoaded) return;
        // Reached when no former local record was restored, so energy has no other source.
        write(CurrencyType::Energy, StartingAmount(CurrencyType::Energy));
    } else {
        RecreateDefaultStateCloud();
        return;
    }
    wallet().infinityEnergyTime = persistentStateCloud.infinityEnergyTime;
    // Adding 0 leaves a running end time as it is, since the time left is added back, but raises
    // both infinity events for listeners already attached.
    if (IsInfinityEnergy()) AddInfinityEnergy(0);
}

// Piggy is left as it stands, and a running infinity period is dropped.
void EconomyController::RecreateDefaultStateCloud() {
    SetDefaultCurrencyAmounts(CurrencyType::Coins);
    SetDefaultCurrencyAmounts(CurrencyType::Gems);
    SetDefaultCurrencyAmounts(CurrencyType::PetTicket);
    SetDefaultCurrencyAmounts(CurrencyType::Energy);
    wallet().infinityEnergyTime = 0;
}

void EconomyController::CaptureLocalState(std::string& /*buffer*/) {}

// Gives up quietly on a blank, refused or incomplete record and leaves the wallet untouched,
// without falling back to starting amounts.
void EconomyController::RecreateLocalState(std::optional<std::string_view> data) {
    if (!data || data->find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    auto read = engine::json::FromJson<PersistentStateLocal>(*data);
    if (WalletRefusal(read, 1, 1) || !read.has("currencyAmounts")) return;
    persistentStateLocal = std::move(read.value);
    // Index 0 exists because the checks above demand the field and exactly one amount in it.
    SetCurrency(CurrencyType::Energy, persistentStateLocal.currencyAmounts[0], kNoLogAnalytics, false, false);
    wallet().infinityEnergyTime = persistentStateLocal.infinityEnergyTime;
    if (IsInfinityEnergy()) AddInfinityEnergy(0);
    // Tells RecreateCloudState to keep this energy and end time when the cloud list has two or
    // three amounts; a list of four overwrites both.
    _isOldLocalSaveLoaded = true;
}

// Writes nothing, because the starting amounts, energy included, come from the cloud side.
void EconomyController::RecreateDefaultStateLocal() {}

}  // namespace tolvanne
