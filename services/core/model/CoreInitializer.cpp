/*
 * Brings a core up and down as a chain of callbacks. Initialize loads the local configuration,
 * creates the remote configuration handler and, at once or after a bounded wait, discovers the
 * services, orders them by dependency and creates their instances. The records are then
 * initialised one at a time, each answer starting the next; Deinitialize walks them in reverse and
 * ends with the handler. Three flags, isInitializing_, isInitialized_ and isDeinitializing_,
 * decide which calls are accepted, and callbacks hold a weak pointer to alive_ so that a late
 * answer does not reach a destroyed initializer.
 */
#include "services/core/model/CoreInitializer.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "services/core/config/Config.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/core/model/ICoreService.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/model/TypeConfigurableCoreServiceInitializer.h"
#include "services/core/model/TypeCoreServiceInitializer.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/ExtensionMethods.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {
namespace {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;
using Utilities::Type;

std::string NameOf(const Type* type) {
    return type ? type->FullName() : std::string("null");
}

// The composed message for a service whose required services are missing or ambiguous.
std::string RequirementsMessage(
    const CoreServiceInitializer& record, const std::vector<const Type*>& missing,
    const std::vector<std::pair<const Type*, std::vector<const CoreServiceInitializer*>>>& redundant) {
    std::string text = "Cannot Initialize Core. Services required by '" + NameOf(record.ServiceType()) +
                       "' are not set up correctly.";
    if (!missing.empty()) {
        text += "\nMissing required services: ";
        // The separator goes before each name but the first: A and B give 'A', 'B'.
        for (size_t i = 0; i < missing.size(); ++i) text += (i ? ", '" : "'") + NameOf(missing[i]) + "'";
        text += ".";
    }
    if (!redundant.empty()) {
        text += "\nRedundant implementations found of required service types:";
        for (const auto& [type, matches] : redundant) {
            text += "\n'" + NameOf(type) + "': ";
            for (const CoreServiceInitializer* m : matches) text += "'" + NameOf(m->ServiceType()) + "', ";
        }
    }
    text +=
        "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of "
        "services.";
    return text;
}

}  // namespace

// The service types are registered by the core's start-up, before it makes the initializer.
CoreInitializer::CoreInitializer(const CoreFacade* facade) : facade_(facade) {
    if (!facade_) Utilities::Exceptions::Throw(std::invalid_argument("coreClassType"));
}

// Ending the wait makes a pending frame hook remove itself the next time it runs, without using
// this object.
CoreInitializer::~CoreInitializer() {
    *alive_ = false;
    EndRemoteConfigWait();
}

// Compares type pointers exactly, so a slot declared for a base type is not found for a derived
// one. Null means that the facade has no slot for the type.
const FacadeSlot* CoreInitializer::SlotOfType(const Type* type) const {
    if (!facade_ || !type) return nullptr;
    for (const FacadeSlot& slot : facade_->slots)
        if (slot.type == type) return &slot;
    return nullptr;
}

// A configuration that is already loaded is kept, so a start repeated after a failure reuses it;
// FinishDeinitialization is what drops it.
void CoreInitializer::InitializeLocalConfig() {
    if (config_) return;
    if (!facade_ || !facade_->setConfig) {
        Utilities::Exceptions::Throw(
            std::invalid_argument("Type '" + (facade_ ? facade_->name : std::string("null")) +
                                  "' does not contain public static Config property and as such is not fit "
                                  "to be treated as 'Core' class."));
        return;
    }
    config_ = facade_->loadConfig ? facade_->loadConfig() : nullptr;
    facade_->setConfig(config_);
}

// Falls back to a default node when there is no configuration or no such section, so callers can
// use the result without a null check. The node is cached until deinitialisation.
std::shared_ptr<ServicesFacadeConfigNode> CoreInitializer::ServicesFacadeConfigNode() {
    if (!servicesFacadeConfigNode_ && config_)
        servicesFacadeConfigNode_ = config_->GetDeserializedPropertyTree<Palvorn::ServicesFacadeConfigNode>(
            Palvorn::ServicesFacadeConfigNode::ConfigKey);
    if (!servicesFacadeConfigNode_)
        servicesFacadeConfigNode_ = std::make_shared<Palvorn::ServicesFacadeConfigNode>();
    return servicesFacadeConfigNode_;
}

// A call refused by either guard returns without calling its callback. An accepted call keeps the
// callback in initializeCallback_, and Finish or FailBeforeStart delivers the outcome.
void CoreInitializer::Initialize(std::function<void(bool)> callback) {
    if (isInitialized_) {
        Log::Warning("Core is already initialized. Cannot initialize it again until it's deinitialized.");
        return;
    }
    if (isInitializing_) {
        Log::Warning(
            "Core is in process of initialization. Cannot Initialize it again until current initialization "
            "process "
            "fails or until it's deinitialized.");
        return;
    }
    isInitializing_ = true;
    initializeCallback_ = std::move(callback);
    try {
        InitializeLocalConfig();
        bool awaitDiscovery = false;
        CreateRemoteConfigHandler(awaitDiscovery);
        // OnRemoteConfigDownloaded carries the start on from here. If the handler answered inside
        // its Initialize, discovery has already run, and returning keeps it from running a second
        // time.
        if (awaitDiscovery) return;
    } catch (const std::exception& e) {
        Log::Error(std::string("Core initialization failed: ") + e.what());
        Finish(false);
        return;
    }
    DiscoverServices();
}

// The handler is optional: with no slot, an unknown name, an unsuitable type or no instance,
// awaitDiscovery stays false and the start goes on without remote configuration.
void CoreInitializer::CreateRemoteConfigHandler(bool& awaitDiscovery) {
    const Type* contract = Utilities::TypeOf<IRemoteConfigHandler>();
    remoteConfigHandlerSlot_ = SlotOfType(contract);
    if (!remoteConfigHandlerSlot_) return;
    const auto node = ServicesFacadeConfigNode();
    const Type* type = ReflectionUtility::GetTypeIncludingFormerNames(node->remoteConfigHandlerTypeName);
    if (!type) {
        ReflectionUtility::CreateInstance(node->remoteConfigHandlerTypeName);  // logs the unknown name
        return;
    }
    // The name comes from configuration: only a real handler may be created for it.
    if (!ReflectionUtility::InheritsOrImplements(type, contract)) {
        Log::Error("'" + type->FullName() + "' is not an implementation of '" + NameOf(contract) +
                   "'. Invalid 'Services Facade Config'.");
        return;
    }
    const Utilities::Instance instance = ReflectionUtility::CreateInstance(type);
    auto handler = instance.Share<IRemoteConfigHandler>();
    if (!handler) return;
    remoteConfigHandler_ = handler;
    if (remoteConfigHandlerSlot_->set) remoteConfigHandlerSlot_->set(instance);
    if (handler->IsAwaitable() && node->waitForRemoteConfig) {
        awaitDiscovery = true;
        // Set before the handler starts, because OnRemoteConfigDownloaded ignores an answer that
        // arrives while this flag is false.
        awaitingRemoteConfig_ = true;
        std::weak_ptr<bool> alive = alive_;
        handler->Initialize([this, alive] {
            if (!alive.expired()) OnRemoteConfigDownloaded();
        });
        // The handler may have answered at once.
        if (awaitingRemoteConfig_) StartRemoteConfigWait();
        return;
    }
    // Nothing waits for this handler: it gets no callback, and discovery follows as soon as the
    // call returns.
    handler->Initialize(nullptr);
}

void CoreInitializer::StartRemoteConfigWait() {
    // Without an engine there are no frames to wait through: only the handler's answer goes on.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    EndRemoteConfigWait();
    auto active = std::make_shared<bool>(true);
    remoteConfigWait_ = active;
    // A fixed moment rather than a number of frames, so the limit does not depend on the frame
    // rate. It is checked once per frame, so the wait can run over by up to a frame.
    const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kRemoteConfigWaitSeconds;
    // The hook needs its own token to remove itself, but the token is known only after the lambda
    // has been made; the shared integer carries it in afterwards.
    auto hook = std::make_shared<int>(0);
    std::weak_ptr<bool> alive = alive_;
    *hook = e->AddFrameHook(engine::FramePhase::PostUpdate, [this, e, hook, active, alive, deadline] {
        if (!*active || alive.expired()) {
            e->RemoveFrameHook(std::exchange(*hook, 0));
            return;
        }
        // The answer comes from another thread through the main-thread queue, whose usual drain
        // is the host service: that one is created only by the discovery this wait holds back.
        if (facade_->pumpMainThread) facade_->pumpMainThread();
        // The drain may have delivered the answer or destroyed this initializer. Both clear
        // *active, which is why it is tested before anything else is touched.
        if (!*active || engine::Time::realtimeSinceStartupAsDouble() < deadline) return;
        Log::WarningFormat("No remote config within {0} s. Initializing Core without it.",
                           kRemoteConfigWaitSeconds);
        OnRemoteConfigDownloaded();
    });
}

// Only lowers the shared flag and leaves the removal to the hook, so this can also be called while
// the hook is running, as happens when the time limit passes.
void CoreInitializer::EndRemoteConfigWait() {
    if (remoteConfigWait_) *remoteConfigWait_ = false;
    remoteConfigWait_.reset();
}

void CoreInitializer::OnRemoteConfigDownloaded() {
    // The first of the answer and the time limit goes on; a late answer only patches.
    if (!std::exchange(awaitingRemoteConfig_, false)) return;
    EndRemoteConfigWait();
    if (isInitializing_ && records_.empty()) DiscoverServices();
}

// Builds the records in two passes over the collected types. Types carrying
// ServiceTypeKeyAttribute become roles, which are given the configuration; concrete types that
// serve no role then get a record of their own. Once ordered, the records create their instances,
// and the first service is started.
void CoreInitializer::DiscoverServices() {
    try {
        std::shared_ptr<PropertyTree> diagnostics =
            config_ ? config_->GetPropertyTree("diagnostics") : nullptr;
        Utilities::Exceptions::Initialize(diagnostics);

        std::vector<const Type*> collected = ReflectionUtility::GetInheritingTypes(
            Utilities::TypeOf<ICoreService>(), /*includeAbstract=*/true, /*includeInterfaces=*/true);
        if (!facade_->modules.empty())
            std::erase_if(collected, [&](const Type* t) {
                return std::find(facade_->modules.begin(), facade_->modules.end(), t->ModuleName()) ==
                       facade_->modules.end();
            });

        std::vector<std::shared_ptr<TypeConfigurableCoreServiceInitializer>> roles;
        for (const Type* t : collected) {
            if (!t->HasAttribute<ServiceTypeKeyAttribute>()) continue;
            auto role = std::make_shared<TypeConfigurableCoreServiceInitializer>(t, config_);
            role->Initialize();
            roles.push_back(std::move(role));
        }

        records_.clear();
        for (const Type* t : collected) {
            if (t->IsInterface() || t->IsAbstract()) continue;
            // Needs the complete role list, hence the separate pass before. An implementation of a
            // role is left out here even if the role settled on another one, so it does not run
            // beside the chosen service.
            const bool servesRole = std::any_of(roles.begin(), roles.end(), [&](const auto& r) {
                return ReflectionUtility::InheritsOrImplements(t, r->ServiceIdentifyingType());
            });
            if (!servesRole) records_.push_back(std::make_shared<TypeCoreServiceInitializer>(t));
        }
        roleTypes_.clear();
        for (const auto& r : roles) {
            // A role without a service type gets no record, yet its type still joins roleTypes_,
            // which Dependencies uses for services that declare no requirements.
            if (r->ServiceType()) records_.push_back(r);
            roleTypes_.push_back(r->ServiceIdentifyingType());
        }
        for (const Record& r : records_) r->SetCorePropertyInfo(SlotOfType(r->ServiceIdentifyingType()));

        // OrderRecords has already ended the failed start and called the callback, so nothing more
        // is done here.
        if (!OrderRecords()) return;

        // Every instance exists before the first service is initialised. An exception from any of
        // them ends the whole start through the catch below.
        for (const Record& r : records_) r->CreateServiceInstance();
    } catch (const std::exception& e) {
        Log::Error(std::string("Core initialization failed: ") + e.what());
        Finish(false);
        return;
    }
    index_ = 0;
    InitializeNext();
}

// Returns the records that the given one depends on. Each declared required type must match
// exactly one record: with no match it is missing, with two it is redundant, and either clears
// requirementsMet. Without a declaration all role types are taken instead, and unmatched ones are
// not reported.
std::vector<CoreInitializer::Record> CoreInitializer::Dependencies(const Record& record,
                                                                   const std::vector<const Type*>& roles,
                                                                   bool& requirementsMet) const {
    const auto& declaredRequired = record->RequiredServices();
    const std::vector<const Type*>& required = declaredRequired ? *declaredRequired : roles;
    // Goes through the records rather than the types, so a record that matches two required types
    // is added once.
    std::vector<Record> requiredRecords;
    for (const Record& other : records_)
        if (std::any_of(required.begin(), required.end(), [&](const Type* t) { return other->Matches(t); }))
            requiredRecords.push_back(other);

    if (declaredRequired) {
        std::vector<const Type*> missing;
        std::vector<std::pair<const Type*, std::vector<const CoreServiceInitializer*>>> redundant;
        for (const Type* t : required) {
            std::vector<const CoreServiceInitializer*> matches;
            for (const Record& other : records_)
                if (other->Matches(t)) matches.push_back(other.get());
            if (matches.empty()) missing.push_back(t);
            if (matches.size() > 1) redundant.emplace_back(t, std::move(matches));
        }
        if (!missing.empty() || !redundant.empty()) {
            requirementsMet = false;
            Log::Error(
                FilteredLogger::LogBuilder([&] { return RequirementsMessage(*record, missing, redundant); }));
        }
    }

    const auto& after = record->InitializeAfterServices();
    // With no initialise-after list the required records stand alone. With that list but no
    // declared requirements, it replaces the implied dependency on all roles. With both, the two
    // are joined, and a record found in both appears twice.
    if (!after) return requiredRecords;
    std::vector<Record> afterRecords;
    for (const Record& other : records_)
        if (std::any_of(after->begin(), after->end(), [&](const Type* t) { return other->Matches(t); }))
            afterRecords.push_back(other);
    if (!declaredRequired) return afterRecords;
    requiredRecords.insert(requiredRecords.end(), afterRecords.begin(), afterRecords.end());
    return requiredRecords;
}

bool CoreInitializer::OrderRecords() {
    // Every record is checked, so each misconfigured service logs its own message.
    bool requirementsMet = true;
    // Filled for all records before sorting, so the lookup during the sort finds existing entries
    // and can return references into the map.
    std::map<const CoreServiceInitializer*, std::vector<Record>> dependencies;
    for (const Record& r : records_) dependencies[r.get()] = Dependencies(r, roleTypes_, requirementsMet);
    if (!requirementsMet) {
        FailBeforeStart();
        return false;
    }
    try {
        records_ = Utilities::ExtensionMethods::TopologicalSort(
            records_, [&](const Record& r) -> const std::vector<Record>& { return dependencies[r.get()]; },
            [](const Record& r) { return r->ToString(); });
    } catch (const std::runtime_error& e) {
        // A cycle cannot start in any order: report it and end as a failed start, so that a later
        // Initialize starts afresh instead of finding the core still initialising.
        Log::Error(std::string("Core initialization failed. Cyclic dependency between services found. ") +
                   "Details can be found in inner exception:\n'" + e.what() + "'");
        records_.clear();
        Finish(false);
        return false;
    }
    return true;
}

// Ends a start whose requirements are not met. The records and the flag are reset and the callback
// is taken out of its member before it is called, so the callback may call Initialize again at
// once.
void CoreInitializer::FailBeforeStart() {
    records_.clear();
    isInitializing_ = false;
    if (auto callback = std::exchange(initializeCallback_, nullptr)) callback(false);
}

// Starts the record at index_; its answer leads through OnServiceInitialized back here with the
// next index. With three records index_ goes 0, 1, 2, and at 3 the start finishes with success. An
// empty list succeeds immediately.
void CoreInitializer::InitializeNext() {
    if (index_ < static_cast<std::int32_t>(records_.size())) {
        const Record record = records_[static_cast<size_t>(index_)];
        std::weak_ptr<bool> alive = alive_;
        record->InitializeService([this, alive, record](bool result) {
            if (alive.expired() || !isInitializing_) return;
            // Accepts an answer only from the record whose turn it is. If the first service
            // answers again while index_ is 1, its record differs from records_[1] and the call is
            // ignored; otherwise the second service would be counted as ready too early.
            if (static_cast<size_t>(index_) >= records_.size() ||
                records_[static_cast<size_t>(index_)] != record)
                return;
            OnServiceInitialized(result);
        });
        return;
    }
    Finish(true);
}

void CoreInitializer::OnServiceInitialized(bool result) {
    const Record& record = records_[static_cast<size_t>(index_)];
    const std::string name = NameOf(record->ServiceType());
    // Logged once the service has answered, whatever the result, so a service that never answers
    // leaves no such line.
    Log::Info("Initialize service of type '" + name + "'");
    const auto& ignored = ServicesFacadeConfigNode()->ignoredInitializationFailureTypes;
    // A failure stops the core only if the record demands it and the service's full type name is
    // not on the ignored list. In the other cases the chain moves on as after a success.
    if (result || !record->FailCoreInitializationOnServiceInitializationFail() ||
        std::find(ignored.begin(), ignored.end(), name) != ignored.end()) {
        ++index_;
        InitializeNext();
        return;
    }
    Log::Error("Core initialization failed. Service that failed to initialize is '" + name + "'");
    Finish(false);
}

// Ends a start that ran to completion or failed with an exception, a dependency cycle or a service
// failure. The flags are final before the callback runs, and the callback is moved out first, so a
// new one stored by a nested Initialize is not lost.
void CoreInitializer::Finish(bool result) {
    awaitingRemoteConfig_ = false;
    EndRemoteConfigWait();
    Log::Info("'" + facade_->name + "' initialization finished with " + (result ? "success" : "failure") +
              ".");
    isInitializing_ = false;
    isInitialized_ = result;
    auto callback = std::exchange(initializeCallback_, nullptr);
    index_ = 0;
    if (callback) callback(result);
}

void CoreInitializer::Deinitialize(std::function<void()> callback) {
    Deinitialize(true, std::move(callback));
}

// Unlike Initialize, a refused call still runs its callback, so the caller is not left waiting.
// That callback therefore does not prove that a teardown has taken place.
void CoreInitializer::Deinitialize(bool clearServiceInstances, std::function<void()> callback) {
    if (!isInitialized_) {
        Log::Warning("Cannot start deinitialization process until Core is initialized.");
        if (callback) callback();
        return;
    }
    if (isDeinitializing_) {
        Log::Warning(
            "Core is being deinitialized. Cannot start another deinitialization process until current one is "
            "finished.");
        if (callback) callback();
        return;
    }
    isDeinitializing_ = true;
    clearOnDeinitialize_ = clearServiceInstances;
    deinitializeCallback_ = std::move(callback);
    Log::Info("Deinitializing Core class of type '" + facade_->name + "'");
    DeinitializeFrom(records_.size());
}

// Takes the number of records still to stop and works backwards through the start order. With
// three records the calls get 3, 2, 1 and 0, stopping records_[2], records_[1] and records_[0]; at
// 0 the remote configuration handler follows, if there is one.
void CoreInitializer::DeinitializeFrom(std::size_t count) {
    if (count == 0) {
        if (!remoteConfigHandler_) {
            FinishDeinitialization();
            return;
        }
        std::weak_ptr<bool> alive = alive_;
        remoteConfigHandler_->Deinitialize([this, alive] {
            if (alive.expired()) return;
            // The facade's slot is emptied before the handler is released, so the slot does not go
            // on offering a handler that has been shut down.
            if (remoteConfigHandlerSlot_ && remoteConfigHandlerSlot_->set) remoteConfigHandlerSlot_->set({});
            remoteConfigHandler_.reset();
            FinishDeinitialization();
        });
        return;
    }
    // The copy keeps the record alive during the call: if the services answer at once,
    // FinishDeinitialization empties records_ before DeinitializeService has returned.
    const Record record = records_[count - 1];
    Log::Info("Deinitialize service of type '" + NameOf(record->ServiceType()) + "'");
    std::weak_ptr<bool> alive = alive_;
    record->DeinitializeService([this, alive, count] {
        if (!alive.expired() && isDeinitializing_) DeinitializeFrom(count - 1);
    });
}

void CoreInitializer::FinishDeinitialization() {
    // Has to come before records_ is emptied, as the instances are reached through the records.
    if (clearOnDeinitialize_)
        for (const Record& r : records_) r->ClearServiceInstance();
    if (config_) config_->ClearWeakReferences();
    // With the configuration and its facade node dropped, the next Initialize loads both anew.
    config_.reset();
    if (facade_->setConfig) facade_->setConfig(nullptr);
    servicesFacadeConfigNode_.reset();
    records_.clear();
    isInitialized_ = false;
    isDeinitializing_ = false;
    // Runs last, when the flags are already cleared, so the callback can start the core again.
    if (auto callback = std::exchange(deinitializeCallback_, nullptr)) callback();
}

}  // namespace Palvorn
