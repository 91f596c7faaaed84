/*
 * Packs a folder of source files into one bundle file. Pack lists the regular files, sorts them
 * and goes through them once per kind, atlases first, then maps, then batches, handing each to a
 * BundleWriter that writes the result at the end. Files with other endings are passed over, and
 * subfolders are not entered. An error in a source file stops the work before the output is
 * written.
 */
#include "engine/bundles/BundleSourceFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/bundles/BundleAtlasCodec.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/render/TextureFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Strictly longer, so a file named just ".map.json" does not match and no entry gets an empty
// name.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ReadText(const fs::path& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // An empty file sets failbit on out, not on in, so it counts as read, with empty text.
    out << in.rdbuf();
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    text = out.str();
    return true;
}

}  // namespace

bool BundleSourceFolder::Pack(const std::string& folder, const std::string& outFile, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) {
        error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the order of the entries depend on the file
    // names alone.
    std::sort(files.begin(), files.end());
    BundleWriter writer(fs::path(folder).filename().string());
    for (const char* kind : {".atlas.json", ".map.json", ".batch.json"}) {
        for (const fs::path& file : files) {
            const std::string fileName = file.filename().string();
            if (!EndsWith(fileName, kind)) continue;
            // "desert.map.json" becomes the entry "desert".
            const std::string name = fileName.substr(0, fileName.size() - std::string(kind).size());
            std::string text;
            if (!ReadText(file, text, error)) return false;
            if (std::string(kind) == ".atlas.json") {
                const auto j = nlohmann::json::parse(text, nullptr, false);
                if (j.is_discarded() || !j.is_object() || !j.contains("image") || !j["image"].is_string()) {
                    error = file.string() + ": an atlas names its image";
                    return false;
                }
                auto texture =
                    LoadTexture((file.parent_path() / j["image"].get<std::string>()).string(), &error);
                if (!texture) return false;
                // The description without the image name: the codec reads it back as an atlas.
                auto description = j;
                description.erase("image");
                auto data = BundleAtlasCodec::Encode(texture.get(), description.dump());
                std::string why;
                // Decoding the fresh data applies the atlas checks of a later load now, while the
                // error can still name the source file.
                if (!BundleAtlasCodec::Decode(name, data, why)) {
                    error = file.string() + ": " + why;
                    return false;
                }
                writer.AddEntry({BundleEntryType::SpriteAtlas, name, std::move(data)});
            } else if (std::string(kind) == ".map.json") {
                writer.AddMapDefinition(name, text);
            } else {
                writer.AddSpriteBatch(name, text);
            }
        }
    }
    // ec is not looked at here: an outFile without a folder part has an empty parent path, and the
    // result of WriteFile decides.
    fs::create_directories(fs::path(outFile).parent_path(), ec);
    return writer.WriteFile(outFile, error);
}

}  // namespace engine
