#pragma once
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"
#include "framework/remoteconfig/BaseScriptableConfig.h"

namespace tolvanne {

// The asset's editor state as stored in its content file.
template <class T>
struct ScriptableConfigState {
    std::string configID;
    bool forceUseDefault = false;
    T configData{};
    T configDataDefault{};
    TOLVANNE_RECORD(ScriptableConfigState, configID, forceUseDefault, configData, configDataDefault)
};

// A configuration asset of record type T (a JSON record). Features read ConfigData only. Base:
// BaseScriptableConfig or an interface derived from it that the asset implements.
template <class T, class Base = BaseScriptableConfig>
class ScriptableConfig : public Base {
public:
    using Data = T;
    using Base::configID;

    // Editor fields.
    T configData{};
    T configDataDefault{};
    bool forceUseDefault = false;

    engine::Event<> onDeserializedSuccess;
    engine::Event<> onDeserializedFailure;

    bool initialized = false;

    // The record in force: the fallback when forced, else the working record.
    T ConfigData() const { return forceUseDefault ? configDataDefault : configData; }
    bool Inited() const override { return initialized; }
    bool UsesDefault() const override { return forceUseDefault; }

    // The working record, whatever forceUseDefault says.
    std::string Serialize() const override { return Serialize(configData); }
    static std::string Serialize(const T& data) { return engine::json::ToJson(data); }

    // Blank text: the fallback for good, failure. Text that is not the record's JSON, or that reads
    // as the all-default record: failure, the asset unchanged (a remote "{}" must not zero every
    // tunable). Any other record: taken, initialized, success, and logged.
    bool Deserialize(const std::string& text) override {
        if (text.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
            forceUseDefault = true;
            onDeserializedFailure.Invoke();
            return false;
        }
        engine::json::ReadResult<T> read = engine::json::FromJson<T>(text);
        if (!read.ok()) {
            engine::Debug::LogWarning("<color='#ff00ff'>[Config]</color> " + configID +
                                      ": remote value rejected, it is not a JSON record (" + read.error() +
                                      ")");
            onDeserializedFailure.Invoke();
            return false;
        }
        if (engine::json::IsZeroRecord(read.value)) {
            onDeserializedFailure.Invoke();
            return false;
        }
        configData = std::move(read.value);
        initialized = true;
        onDeserializedSuccess.Invoke();
        engine::Debug::Log("<color='#ff00ff'>[Config]</color> " + Serialize() + ": " + text);
        return true;
    }

    // Sets the editor state from its content file (configID, forceUseDefault, configData,
    // configDataDefault); false with a log line when it is missing or unreadable.
    bool LoadEditorState(std::string_view resourceName) {
        const auto text = engine::Resources::LoadText(resourceName);
        if (!text) {
            engine::Debug::LogError("[Config] Missing configuration asset " + std::string(resourceName));
            return false;
        }
        auto read = engine::json::FromJson<ScriptableConfigState<T>>(*text);
        if (!read.ok()) {
            engine::Debug::LogError("[Config] Unreadable configuration asset " + std::string(resourceName) +
                                    ": " + read.error());
            return false;
        }
        configID = std::move(read.value.configID);
        forceUseDefault = read.value.forceUseDefault;
        configData = std::move(read.value.configData);
        configDataDefault = std::move(read.value.configDataDefault);
        initialized = false;
        return true;
    }
};

}  // namespace tolvanne
