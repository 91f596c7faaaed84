/*
 * Gathers entries in the order they are added, then packs them and writes the bytes through a
 * temporary file. The typed Add calls all end in AddEntry, which keeps duplicates as they come.
 */
#include "engine/bundles/BundleWriter.h"

#include <cstdio>
#include <fstream>

#include "engine/bundles/BundleAtlasCodec.h"

namespace engine {

BundleWriter& BundleWriter::AddMapDefinition(std::string name, const std::string& json) {
    return AddEntry({BundleEntryType::MapDefinition, std::move(name), {json.begin(), json.end()}});
}

BundleWriter& BundleWriter::AddSpriteAtlas(const SpriteAtlas& atlas) {
    return AddEntry({BundleEntryType::SpriteAtlas, atlas.name(), BundleAtlasCodec::Encode(atlas)});
}

BundleWriter& BundleWriter::AddSpriteBatch(std::string name, const std::string& json) {
    return AddEntry({BundleEntryType::SpriteBatch, std::move(name), {json.begin(), json.end()}});
}

BundleWriter& BundleWriter::AddEntry(BundleEntry entry) {
    contents_.entries.push_back(std::move(entry));
    return *this;
}

bool BundleWriter::WriteFile(const std::string& path, std::string& error) const {
    const auto bytes = Build();
    const std::string temp = path + ".part";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // Stream errors stick, so this one test covers a failed open, write or flush.
        if (!out) {
            error = "cannot write " + temp;
            std::remove(temp.c_str());
            return false;
        }
    }
    // Nothing has touched the file at path before this step, so a failed write leaves an earlier
    // bundle as it was.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + temp + " to " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
