/*
 * Supplies two scoped helpers for service tests. ConfigFolders points the process-wide application
 * settings, preference store and configuration cache at temporary folders, and its destructor puts
 * the settings back; text written as built-in configuration is picked up on the next load because
 * the cache is dropped after each such write. CapturedLog registers an extra logger configuration
 * whose output appends each line to a static list, which the query methods read under one mutex.
 * Both change global state, so an instance has to live around the calls it is meant to affect.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "services/core/config/ConfigTools.h"
#include "services/logging/ILoggerOutput.h"
#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeOf.h"

namespace servicecoretest {

// A data folder (preference store, stored patches) and a content folder (the built-in
// configuration) of their own; the configuration cache starts empty and is dropped again.
class ConfigFolders {
public:
    ConfigFolders() : data_("tolvanne-data"), content_("tolvanne-content") {
        engine::Debug::SetEchoToStderr(false);
        auto& settings = engine::Application::settings();
        // The copy must be taken before the two paths are overwritten, since the destructor
        // restores from it.
        saved_ = settings;
        settings.persistentDataPath = data_.path();
        settings.dataPath = content_.path();
        // Runs after the paths change, and again after they are restored, so the cached values
        // follow the settings in force.
        Palvorn::Utilities::Application::CacheRuntimeValues();
        engine::PlayerPrefs::Open(data_.path());
        Palvorn::ConfigTools::ResetConfigCache();
    }
    ~ConfigFolders() {
        Palvorn::ConfigTools::ResetConfigCache();
        // The store is closed while its folder still exists: members, data_ among them, are
        // destroyed only after this body ends.
        engine::PlayerPrefs::Close();
        engine::Application::settings() = saved_;
        Palvorn::Utilities::Application::CacheRuntimeValues();
        engine::Debug::SetEchoToStderr(true);
    }
    ConfigFolders(const ConfigFolders&) = delete;
    ConfigFolders& operator=(const ConfigFolders&) = delete;

    void WriteBuiltIn(const std::string& text) const {
        std::filesystem::create_directories(content_.path() + "/Core");
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the cache is dropped.
        std::ofstream(content_.path() + "/Core/config.json", std::ios::binary) << text;
        Palvorn::ConfigTools::ResetConfigCache();  // the next load reads it
    }
    std::string DataFile(const std::string& name) const { return data_ / name; }
    bool DataFileExists(const std::string& name) const { return std::filesystem::exists(DataFile(name)); }
    // Yields an empty string for a missing file as well as for an empty one; DataFileExists tells
    // them apart.
    std::string ReadDataFile(const std::string& name) const {
        std::ifstream in(DataFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file and, unlike WriteBuiltIn, leaves the configuration cache as it is.
    void WriteDataFile(const std::string& name, const std::string& text) const {
        std::ofstream(DataFile(name), std::ios::binary) << text;
    }
    const std::string& dataPath() const { return data_.path(); }

private:
    enginetest::TempFolder data_;
    enginetest::TempFolder content_;
    engine::ApplicationSettings saved_;
};

// Everything the publisher layers log through the facade while it lives, whatever the loaded
// logger section filters (it is registered beside it, without categories).
class CapturedLog {
public:
    struct Line {
        std::string message;
        Palvorn::FilteredLogger::Severity severity;
    };

    CapturedLog() {
        // The output type is registered before the configuration that names it is added.
        Palvorn::Utilities::ReflectionUtility::AddModule(
            "ServiceCoreTests.Log", [](Palvorn::Utilities::TypeRegistrar& r) {
                r.Class<Output>("ServiceCoreTests.CaptureOutput")
                    .Implements<Palvorn::FilteredLogger::Output::ILoggerOutput>();
            });
        // The list is static and outlives each instance, so lines from an earlier capture are
        // dropped here.
        Clear();
        config_ = std::make_shared<Config>();
        Palvorn::FilteredLogger::Log::AddConfig(config_);
    }
    ~CapturedLog() { Palvorn::FilteredLogger::Log::RemoveConfig(config_.get()); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> messages() const {
        std::lock_guard lock(Mutex());
        std::vector<std::string> out;
        for (const auto& l : Lines()) out.push_back(l.message);
        return out;
    }
    // Matches a substring within a single message. It searches the copy from messages(), so the
    // mutex is not held during the search.
    bool contains(const std::string& text) const {
        for (const auto& m : messages())
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    size_t count(Palvorn::FilteredLogger::Severity severity) const {
        std::lock_guard lock(Mutex());
        size_t n = 0;
        // The comparison adds 0 or 1, and only an exactly equal severity counts.
        for (const auto& l : Lines()) n += l.severity == severity;
        return n;
    }
    void Clear() {
        std::lock_guard lock(Mutex());
        Lines().clear();
    }

private:
    // Static because Output objects hold no pointer to the CapturedLog that reads their lines. The
    // mutex is not recursive, so no method may call another locking one while holding it.
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<Line>& Lines() {
        static std::vector<Line> lines;
        return lines;
    }
    class Output : public Palvorn::FilteredLogger::Output::ILoggerOutput {
    public:
        void Log(std::string_view message, std::uint32_t priority, Palvorn::FilteredLogger::Severity severity,
                 const engine::Object*) override {
            // Drops the context object and forwards, so locking and storing happen in one place.
            Log(message, priority, severity);
        }
        void Log(std::string_view message, std::uint32_t,
                 Palvorn::FilteredLogger::Severity severity) override {
            std::lock_guard lock(Mutex());
            // The view is copied into a string because its characters need not outlive the call.
            Lines().push_back({std::string(message), severity});
        }
    };
    class Config : public Palvorn::FilteredLogger::ILoggerOutputConfig {
    public:
        const std::vector<Palvorn::FilteredLogger::CategoryConfig>* Categories() const override {
            return nullptr;
        }
        Palvorn::FilteredLogger::Severity TypeFilter() const override {
            return Palvorn::FilteredLogger::EverySeverity;
        }
        const Palvorn::Utilities::Type* OutputProviderType() const override {
            return Palvorn::Utilities::TypeOf<Output>();
        }
        bool DisableBuiltInOutput() const override { return false; }
    };
    // Kept so that the destructor can remove exactly this configuration by its address.
    std::shared_ptr<Config> config_;
};

}  // namespace servicecoretest
