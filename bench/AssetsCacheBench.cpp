// The assets service's start-up clean-up over 1,000 cached entries (goal: under 50 ms on a warm
// disk): 500 configured resources and 500 fresh temporary files, every ".meta" read and parsed,
// nothing to delete, so each run does the same work.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "services/assets/AssetsService.h"
#include "services/assets/AssetsTypeRegistration.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/json/Json.h"
#include "services/utilities/Application.h"

namespace {

namespace fs = std::filesystem;

// The parent folders come first because ofstream does not create them. The stream is a temporary,
// so the file is closed before the function returns.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void BM_AssetsCacheCleanUp1000(benchmark::State& state) {
    engine::Engine engine;
    engine::Debug::SetEchoToStderr(false);
    // mkdtemp replaces the X's in place, so it needs a writable string, and tmpl holds the real
    // folder name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "tolvanne-assets-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path root = tmpl;
    auto& settings = engine::Application::settings();
    // A full copy, taken before the path changes, so the end of the run can put back every setting
    // at once.
    const engine::ApplicationSettings saved = settings;
    settings.persistentDataPath = root.string();
    Palvorn::Utilities::Application::CacheRuntimeValues();
    Palvorn::Assets::EnsureAssetsTypesRegistered();
    std::string resources;
    for (int i = 0; i < 500; ++i) {
        const std::string name = "res" + std::to_string(i);
        // Even numbers are images and odd ones have no type: res0 gets res0.png and res0.meta,
        // while res1 gets a file without an extension and empty texts in its record.
        const bool image = i % 2 == 0;
        Write(root / "AssetBundles" / (name + (image ? ".png" : "")), "data");
        Write(root / "AssetBundles" / (name + ".meta"),
              std::string(R"({"fileVersion":1,"mimeType":")") + (image ? "image/png" : "") +
                  R"(","fileExtension":")" + (image ? ".png" : "") + "\"}");
        // These were written moments ago, so the retention of 7 in the configuration below does
        // not expire them and the clean-up leaves them for the next pass.
        Write(root / "Temp" / ("tmp_" + std::to_string(i) + ".png"), "data");
        Write(root / "Temp" / ("tmp_" + std::to_string(i) + ".meta"),
              R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})");
        // Every bundle written above is listed under its own name, which keeps it among the
        // configured resources. The comma goes before each entry but the first.
        resources += std::string(i ? "," : "") + R"({"identifier":")" + name +
                     R"(","defaultVariant":{"serverRelativePath":")" + name + R"("},"variants":[]})";
    }
    const std::string text =
        R"({"CoreAssets":{"timeout":60000,"temporaryResourcesRetention":7,"resources":[)" + resources + "]}}";
    Palvorn::ServiceLookup::Scope lookup;
    // The configuration must be in the lookup before Initialize, which reads it.
    lookup.SetConfig(
        std::make_shared<Palvorn::Config>(*Palvorn::Serialization::Json::GetPropertyTreeFromJson(text)));
    auto service = std::make_shared<Palvorn::Assets::AssetsService>();
    static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();  // reads the node, cleans once
    // Only ClearCache is timed; building the 2,000 files and the first clean-up inside Initialize
    // stay outside the loop.
    for (auto _ : state) service->ClearCache();
    static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
    std::error_code ec;
    // The error_code form does not throw on a failed removal, so the settings below are still
    // restored.
    fs::remove_all(root, ec);
    settings = saved;
    Palvorn::Utilities::Application::CacheRuntimeValues();
    engine::Debug::SetEchoToStderr(true);
}
BENCHMARK(BM_AssetsCacheCleanUp1000)->Unit(benchmark::kMillisecond);

}  // namespace
