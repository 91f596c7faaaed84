// tolvanne-bundle-pack: packs content bundle sources (one folder per bundle) into bundle files,
// and loads each once with the game's readers so a bad source fails the build, not the game.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/BundleSourceFolder.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/SpriteBatch.h"
#include "meta/MapConfig.h"

// Handles the sources in the order given and ends with 1 at the first failure; bundles finished
// before it stay in the output folder.
int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> sources;
    CLI::App app{"Tolvanne content bundle packer"};
    app.add_option("--out", out, "Folder the bundle files are written to")->required();
    app.add_option("sources", sources, "Bundle source folders; each folder's name is its bundle's name")
        ->required()
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    // Both readers have to be registered before the first load below, since the check is meant to
    // read bundles the way the game does.
    tolvanne::MapConfig::RegisterBundleReader();
    tolvanne::SpriteBatch::RegisterBundleReader();
    for (const std::string& source : sources) {
        // The last folder name becomes the file name, with no extension: content/forest is written
        // to forest in the output folder.
        const std::string name = std::filesystem::path(source).filename().string();
        const std::string file = (std::filesystem::path(out) / name).string();
        std::string error;
        if (!engine::BundleSourceFolder::Pack(source, file, error)) {
            std::cerr << "tolvanne-bundle-pack: " << name << ": " << error << "\n";
            return 1;
        }
        // Created before the load so that it holds the messages explaining a failure, which are
        // then printed with the tool's name.
        engine::LogCapture log;
        auto request = engine::AssetBundle::LoadFromFileAsync(file);
        if (!request->assetBundle()) {
            for (const auto& line : log.messages()) std::cerr << "tolvanne-bundle-pack: " << line << "\n";
            // The file was already written by Pack, so it is removed to keep an unreadable bundle
            // out of the output folder.
            std::filesystem::remove(file);
            return 1;
        }
        request->assetBundle()->Unload();
    }
    return 0;
}
