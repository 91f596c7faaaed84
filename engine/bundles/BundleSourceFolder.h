#pragma once
#include <string>

namespace engine {

// The source of one content bundle: a folder whose name is the bundle's name, holding
//   NAME.atlas.json  a sprite atlas: {"image": "FILE.png", "sprites": [...]} as an atlas
//                    description, the image beside it
//   NAME.map.json    a map definition
//   NAME.batch.json  a sprite batch
// (entries named NAME, atlases first, each kind in file-name order). Other files are ignored.
class BundleSourceFolder {
public:
    // Packs the folder into the bundle file at outFile; false with the reason in error when a
    // source is unreadable or names a sprite its atlas lacks.
    static bool Pack(const std::string& folder, const std::string& outFile, std::string& error);
};

}  // namespace engine
