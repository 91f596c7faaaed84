// The bundle reader: any bytes, and any bytes as the payload of a header with the right digest
// (so the entry parser is reached). Whatever reads is written back to the same bytes; loading
// with the game's readers never crashes, and what loads unloads.
#include "engine/bundles/BundleFile.h"

#include <cstring>

#include "FuzzSupport.h"
#include "engine/bundles/AssetBundle.h"
#include "framework/utilities/SpriteBatch.h"
#include "meta/MapConfig.h"

namespace {

std::vector<std::uint8_t> WithHeader(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out{'T', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
    const std::uint64_t version = engine::BundleFile::kVersion, length = size;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(version >> (8 * i)));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    const auto digest = engine::BundleFile::Digest({data, size});
    out.insert(out.end(), digest.begin(), digest.end());
    out.insert(out.end(), data, data + size);
    return out;
}

void Check(std::span<const std::uint8_t> bytes) {
    const auto read = engine::BundleFile::Read(bytes);
    if (read.ok) {
        const auto written = engine::BundleFile::Write(read.contents);
        fuzzing::Check(
            written.size() == bytes.size() && std::memcmp(written.data(), bytes.data(), bytes.size()) == 0,
            "a bundle read does not write back to its bytes");
    }
    if (auto bundle = engine::AssetBundle::LoadFromMemory(bytes)) {
        fuzzing::Check(read.ok, "bytes the reader refuses loaded as a bundle");
        bundle->Unload();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static const bool registered = [] {
        tolvanne::MapConfig::RegisterBundleReader();
        tolvanne::SpriteBatch::RegisterBundleReader();
        return true;
    }();
    (void)registered;
    Check({data, size});
    const auto wrapped = WithHeader(data, size);
    Check(wrapped);
    fuzzing::Check(engine::AssetBundle::GetAllLoadedAssetBundles().empty(), "a bundle stayed loaded");
    return 0;
}
