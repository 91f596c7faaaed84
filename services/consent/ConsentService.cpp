/*
 * Runs consent asks as a chain of continuations. InitializeService reads the config section,
 * builds the view records and starts the automatic ask. AskForConsentAsync waits for the
 * controller, takes a snapshot of the statuses and lets ShowNext put up one view at a time; the
 * answers gather in a shared Ask and reach the store through ApplyConsentStatusChange after the
 * last view. OpenConsentManagementAsync takes a shorter path with a single view and the same apply
 * step. Continuations hold the service weakly through self_, so they can outlive it.
 */
#include "services/consent/ConsentService.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/logging/Log.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Consent {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;
using Utilities::Task;
using Utilities::TaskCompletionSource;

namespace {

constexpr const char* kService = "ConsentService";
constexpr const char* kAsk = "AskForConsentAsync";
constexpr const char* kConfigNode = "ConsentConfigNode";

// Only registered, creatable views: configuration (and so remote patches) names the type.
const Utilities::Type* FindViewType(const std::string& name) {
    const Utilities::Type* type = ReflectionUtility::GetTypeIncludingFormerNames(name);
    const Utilities::Type* contract = Utilities::TypeOf<IConsentView>();
    if (!type || !contract || type->IsAbstract() || type->IsInterface() ||
        !ReflectionUtility::InheritsOrImplements(type, contract))
        return nullptr;
    return type;
}

std::shared_ptr<IConsentView> CreateView(const Utilities::Type* type) {
    return ReflectionUtility::CreateInstance(type).Share<IConsentView>();
}

}  // namespace

// One ask: the views it still has to show, the answers so far and its completion.
struct ConsentService::Ask {
    std::weak_ptr<ConsentService*> service;
    // Shares ownership of the service's counter, so an ask that ends after the service is
    // destroyed can still count itself out.
    std::shared_ptr<int> inFlight;
    ConsentType requested = ConsentType::None;
    Snapshot snapshot;
    std::vector<ConsentViewInfo> records;
    // Index of the next record to show; ShowNext advances it before showing, so the continuation
    // resumes with the following one.
    std::size_t next = 0;
    // Held back until the last view has answered; an ask that fails midway applies none of these.
    std::vector<ConsentState> collected;
    TaskCompletionSource<ConsentViewResult> completion;

    void Finish(ConsentViewResult result) {
        // The counter goes down only for the call that settles the completion, so an ask reached
        // by both Finish and Fail is counted out once.
        if (completion.TrySetResult(std::move(result))) --*inFlight;
    }
    void Fail(std::exception_ptr error) {
        if (completion.TrySetException(std::move(error))) --*inFlight;
    }
};

ConsentService::ConsentService() {
    consentTypeValues_.assign(SingleConsentTypes.begin(), SingleConsentTypes.end());
}

// The handler captures this and raises consentStatusChanged_, which is declared after the
// controller and so destroyed before it. Removing the handler here keeps it from reaching a dead
// event.
ConsentService::~ConsentService() {
    if (consentStatusController_)
        consentStatusController_->ConsentStatusChanged.Remove(controllerSubscription_);
}

void ConsentService::InitializeService() {
    const auto config = ServiceLookup::Config();
    // Without the section the controller stays null; the public methods check for that and answer
    // Unknown or a failed result.
    if (!config || !config->ContainsKey(ConsentConfigNode::ConfigKey)) {
        Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", kConfigNode, kService);
        return;
    }
    configNode_ = config->GetDeserializedPropertyTree<ConsentConfigNode>(ConsentConfigNode::ConfigKey);
    if (!configNode_) configNode_ = std::make_shared<ConsentConfigNode>();
    consentStatusController_ = std::make_unique<ConsentStatusController>(
        configNode_->consentStatusDataTypeName, configNode_->advertisingIdentifierWaitSeconds);
    controllerSubscription_ = consentStatusController_->ConsentStatusChanged.Add(
        [this](ConsentType type, ConsentStatus status) { consentStatusChanged_(type, status); });
    // Records come before the automatic ask: its continuation may run at once, and
    // AskForConsentAsync rejects types that are not yet in supportedConsentTypes_.
    CreateViewsInfos();
    AskForConsentAutomatically();
}

// The controller is kept, so statuses can still be read afterwards, while an ask for a type fails
// as unsupported because the mask is cleared.
void ConsentService::DeinitializeService() {
    consentViewsInfo_.clear();
    supportedConsentTypes_ = ConsentType::None;
    if (consentStatusController_)
        consentStatusController_->ConsentStatusChanged.Remove(controllerSubscription_);
    controllerSubscription_ = {};
}

// Returns an index and not a pointer, since a later emplace_back may move the elements. Nothing is
// returned for an empty name or an unusable type; only the latter is logged.
std::optional<std::size_t> ConsentService::GetOrCreateConsentViewInfo(
    const std::string& typeName, std::vector<std::pair<std::string, ConsentViewInfo>>& map) {
    if (typeName.empty()) return std::nullopt;
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i].first == typeName) return i;
    const Utilities::Type* type = FindViewType(typeName);
    if (!type) {
        Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", kService, typeName,
                         kConfigNode);
        return std::nullopt;
    }
    // Starts with no types; CreateViewsInfos adds those of each row, and a view named only for
    // consent management keeps None.
    map.emplace_back(typeName, ConsentViewInfo{type, ConsentType::None});
    return map.size() - 1;
}

// Merges rows that name the same view, so it is shown once per ask. If one view has rows for
// Profiling and Analytics and another has PrivacyPolicy, two records result: the PrivacyPolicy one
// sorts first with index 0, the merged one follows with index 1. Rows whose view can't be resolved
// add nothing to the supported types.
void ConsentService::CreateViewsInfos() {
    std::vector<std::pair<std::string, ConsentViewInfo>> map;
    for (const auto& row : configNode_->consentTypeViewConfigurations) {
        const auto index = GetOrCreateConsentViewInfo(row.consentViewTypeName, map);
        if (!index) continue;
        map[*index].second.consentType |= row.consentType;
        supportedConsentTypes_ |= row.consentType;
    }
    // Copied before the management view is looked up, so a view named only for management never
    // takes part in asks. The map itself stays unsorted, which keeps its indexes valid.
    std::vector<ConsentViewInfo> records;
    for (const auto& [name, info] : map) records.push_back(info);
    // A stable sort keeps the order of the configuration for views with equal priority.
    std::stable_sort(records.begin(), records.end(), [](const ConsentViewInfo& a, const ConsentViewInfo& b) {
        return GetPriorityIndex(a.consentType) < GetPriorityIndex(b.consentType);
    });
    consentViewsInfo_ = std::move(records);
    if (!configNode_->consentManagementViewTypeName.empty()) {
        // Resolved through the same map: a view that also serves rows shares its record.
        if (const auto index = GetOrCreateConsentViewInfo(configNode_->consentManagementViewTypeName, map))
            consentConfigurationView_ = map[*index].second;
    }
}

// A mask ranks by its earliest type in ConsentPriority: Profiling with AdvertisingIdentifier gives
// 2, not 4. A mask that overlaps none of them gets INT_MAX and sorts last.
int ConsentService::GetPriorityIndex(ConsentType mask) {
    for (std::size_t i = 0; i < ConsentPriority.size(); ++i)
        if (Overlaps(ConsentPriority[i], mask)) return static_cast<int>(i);
    return INT_MAX;
}

// A mask of several types has no one status, so it is answered with Unknown and a warning instead
// of a merged value.
ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) const {
    if (!IsSingleConsentType(consentType)) {
        Log::WarningFormat(
            "{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
            kService, "GetConsentStatus", "consentType");
        return ConsentStatus::Unknown;
    }
    return consentStatusController_ ? consentStatusController_->GetConsentStatus(consentType)
                                    : ConsentStatus::Unknown;
}

void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (!consentStatusController_) return;
    // The store is written one single type at a time, so a mask is split here; bits outside the
    // single types are ignored.
    for (ConsentType single : consentTypeValues_)
        if (Overlaps(consentType, single)) consentStatusController_->SetConsentStatus(single, consentStatus);
}

ConsentService::Snapshot ConsentService::TakeSnapshot() const {
    return StatesOf(ConsentType::All);
}

// The states follow the order of consentTypeValues_, not the asking order, and come from
// GetConsentStatus, so the advertising identifier has the device's answer already worked in.
std::vector<ConsentState> ConsentService::StatesOf(ConsentType mask) const {
    std::vector<ConsentState> states;
    for (ConsentType single : consentTypeValues_)
        if (Overlaps(mask, single)) states.emplace_back(single, GetConsentStatus(single));
    return states;
}

Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
    // One unsupported bit rejects the whole ask: with only Analytics supported, a request for
    // Analytics and Profiling leaves Profiling here and shows no view at all.
    const ConsentType unsupported = consentType & ~supportedConsentTypes_;
    if (Any(unsupported)) {
        Log::ErrorFormat(
            "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure "
            "consent "
            "views for missing types in '{4}'.",
            kService, kAsk, ToString(unsupported), ToString(supportedConsentTypes_), kConfigNode);
        return Task<ConsentViewResult>::FromResult(
            ConsentViewResult::Failed("Unable to ask for consent. Unsupported consent type."));
    }
    if (!consentStatusController_)
        return Task<ConsentViewResult>::FromResult(
            ConsentViewResult::Failed("Consent service is not set up. Check 'ConsentConfigNode'."));
    auto ask = std::make_shared<Ask>();
    ask->service = self_;
    ask->inFlight = asksInFlight_;
    ask->requested = consentType;
    // Counted before the continuation is attached, because that may run at once and count the ask
    // out again.
    ++*asksInFlight_;
    // The wait comes before the snapshot, so the old statuses used for comparison are read after
    // the store has finished its own initialization. The continuation owns the ask but not the
    // service.
    consentStatusController_->WaitForInitialization().ContinueWith([ask](const Task<>&) {
        const auto service = ask->service.lock();
        if (!service)
            return ask->Fail(std::make_exception_ptr(std::runtime_error("The consent service is gone.")));
        try {
            ask->snapshot = (*service)->TakeSnapshot();
            // Records are copied into the ask, so clearing consentViewsInfo_ during
            // DeinitializeService does not disturb views still to come. The copies keep the
            // priority order.
            for (const auto& record : (*service)->consentViewsInfo_)
                if (Overlaps(record.consentType, ask->requested)) ask->records.push_back(record);
            ShowNext(ask);
        } catch (...) {
            ask->Fail(std::current_exception());
        }
    });
    return ask->completion.GetTask();
}

// Each call handles one record and returns; the view's continuation calls it again, so the next
// view waits for the previous answer. The call after the last record applies the answers and
// finishes the ask.
void ConsentService::ShowNext(const std::shared_ptr<Ask>& ask) {
    const auto service = ask->service.lock();
    if (!service)
        return ask->Fail(std::make_exception_ptr(std::runtime_error("The consent service is gone.")));
    ConsentService& self = **service;
    if (ask->next >= ask->records.size()) {
        // Applied before the ask is finished, so a caller that resumes on the result already finds
        // the new statuses stored.
        self.ApplyConsentStatusChange(ask->snapshot, ask->collected);
        return ask->Finish(ConsentViewResult(ask->collected));
    }
    const ConsentViewInfo record = ask->records[ask->next++];
    const std::string viewName = record.consentViewType->Name();
    Log::InfoFormat("{0} {1} for type {2} using view {3}.", kService, kAsk, ToString(record.consentType),
                    viewName);
    const auto view = CreateView(record.consentViewType);
    const ConsentType viewTypes = view ? view->SupportedConsentTypes() : ConsentType::None;
    // The view must support its whole record, since Show receives states for the whole record. One
    // that supports Analytics but is configured for Analytics and Profiling fails the ask even
    // when only Analytics was requested.
    if (!view || !Covers(viewTypes, record.consentType)) {
        Log::ErrorFormat(
            "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
            "configuration in '{5}'.",
            kService, kAsk, viewName, ToString(ask->requested & ~viewTypes), ToString(ask->requested),
            kConfigNode);
        return ask->Finish(ConsentViewResult::Failed("Configuration error. Invalid consent type for view."));
    }
    // The view is asked about every type it is configured for, also those not requested.
    self.viewsShowing_.push_back(view);
    // Serves only as a key for Release and is not dereferenced later. The view is listed in
    // viewsShowing_ before Show because the answer may come at once, and Release would then find
    // nothing to remove.
    const IConsentView* shownView = view.get();
    view->Show(self.StatesOf(record.consentType))
        .ContinueWith([ask, shownView, record, viewName](const Task<ConsentViewResult>& shown) {
            // Comes before the outcome is looked at, so a view that faulted or failed is let go as
            // well.
            if (const auto owner = ask->service.lock()) (*owner)->Release(shownView);
            if (shown.IsFaulted()) return ask->Fail(shown.Exception());
            const ConsentViewResult& result = shown.Result();
            Log::Info(FilteredLogger::LogBuilder([&] {
                std::string text = std::string(kService) + " " + kAsk + " for type " +
                                   ToString(record.consentType) + " using view " + viewName + ". Result is ";
                if (result.IsFailed()) return text + "an error: '" + result.Error() + "'.";
                for (const auto& state : *result.ConsentsStates())
                    text += "\n" + ToString(state.Type()) + " : " + ToString(state.Status());
                return text;
            }));
            // Ends the chain: later views are not shown, and answers already collected are not
            // applied. Past this point the result has states to dereference.
            if (result.IsFailed()) return ask->Finish(ConsentViewResult::Failed(result.Error()));
            const auto& states = *result.ConsentsStates();
            ask->collected.insert(ask->collected.end(), states.begin(), states.end());
            // The try block around the original call has been left by the time a view answers
            // later, so exceptions need catching here again; otherwise the ask would stay open and
            // counted.
            try {
                ShowNext(ask);
            } catch (...) {
                ask->Fail(std::current_exception());
            }
        });
}

// Compares each answer with the status held before the views were shown. If Analytics was Unknown
// and PrivacyPolicy Granted, answers of Granted for both write and announce Analytics alone. A
// type absent from the snapshot counts as Unknown.
void ConsentService::ApplyConsentStatusChange(const Snapshot& snapshot,
                                              const std::vector<ConsentState>& states) {
    bool changed = false;
    for (const auto& state : states) {
        ConsentStatus old = ConsentStatus::Unknown;
        for (const auto& s : snapshot)
            if (s.Type() == state.Type()) old = s.Status();
        if (old == state.Status()) continue;
        Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", kService,
                        "ApplyConsentStatusChange", ToString(state.Type()), ToString(old),
                        ToString(state.Status()));
        // The store is written before listeners are told, so one that queries the status during
        // the event does not meet the old stored value.
        if (consentStatusController_)
            consentStatusController_->SetConsentStatus(state.Type(), state.Status());
        consentStatusChanged_(state.Type(), state.Status());
        changed = true;
    }
    // One save covers the whole batch and is skipped when nothing changed. Its task is not
    // awaited, so an ask can complete before the save does.
    if (changed && consentStatusController_) consentStatusController_->SaveConsentStatuses();
}

Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
    if (!consentConfigurationView_ || !consentConfigurationView_->consentViewType)
        return Task<ConsentViewResult>::FromResult(
            ConsentViewResult::Failed("Configuration consent view is not configured."));
    // Taken before the view is shown, so edits are measured against the statuses from before it
    // opened. Unlike an ask, this path does not wait for the controller's initialization and is
    // not counted in asksInFlight_.
    const Snapshot snapshot = TakeSnapshot();
    const auto view = CreateView(consentConfigurationView_->consentViewType);
    if (!view)
        return Task<ConsentViewResult>::FromResult(
            ConsentViewResult::Failed("Configuration consent view is not configured."));
    std::weak_ptr<ConsentService*> weak = self_;
    viewsShowing_.push_back(view);
    const IConsentView* shownView = view.get();
    return view->Show(StatesOf(ConsentType::All))
        .Then<ConsentViewResult>([weak, shownView, snapshot](const ConsentViewResult& result) {
            const auto service = weak.lock();
            if (service) (*service)->Release(shownView);
            // A failed result changes no status. The result is passed on to the caller in either
            // case, also when the service has gone.
            if (service && !result.IsFailed())
                (*service)->ApplyConsentStatusChange(snapshot, *result.ConsentsStates());
            return result;
        });
}

void ConsentService::AskForConsentAutomatically() {
    Log::InfoFormat("{0} {1}", kService, "AskForConsentAutomatically");
    // Empty means no restriction, which differs from None. If the section lacks the list, each
    // single type is a candidate; if the list is there but no row asks automatically, the mask
    // stays None and no type is.
    std::optional<ConsentType> automatic;
    const auto config = ServiceLookup::Config();
    const auto section = config ? config->GetPropertyTree(ConsentConfigNode::ConfigKey) : nullptr;
    if (section && section->ContainsKey("consentTypeViewConfigurations")) {
        automatic = ConsentType::None;
        for (const auto& row : configNode_->consentTypeViewConfigurations)
            if (row.askForConsentAutomatically && !row.consentViewTypeName.empty())
                *automatic |= row.consentType;
    }
    std::weak_ptr<ConsentService*> weak = self_;
    // Statuses are judged only after initialization, since before it a type that was answered in
    // an earlier session could still read as Unknown and be asked again.
    consentStatusController_->WaitForInitialization().ContinueWith([weak, automatic](const Task<>&) {
        const auto service = weak.lock();
        if (!service) return;
        ConsentService& self = **service;
        ConsentType missing = ConsentType::None;
        for (ConsentType single : self.consentTypeValues_)
            if ((!automatic || Overlaps(*automatic, single)) &&
                self.GetConsentStatus(single) == ConsentStatus::Unknown)
                missing |= single;
        // The missing types go into one ask, so a view that serves several of them appears once.
        // The task is dropped: the outcome shows through the statuses and the event.
        if (Any(missing)) self.AskForConsentAsync(missing);
    });
}

}  // namespace Palvorn::Consent
