#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text resources from the content folder, addressed the engine's way: by a '/'-separated name
// relative to the content folder and without the file's ending ("Core/config" is
// "<content>/Core/config.json").
//
// The content folder is Application::dataPath(); when no host configured one, the build's
// TOLVANNE_CONTENT_DIR (the repository's assets/). When the content folder is that build's own
// one, names are looked up first in TOLVANNE_GENERATED_CONTENT_DIR, the build tree's folder of
// generated resources (the build description).
// Endings are tried in this fixed order, the first regular file wins:
//   .json .txt .csv .bytes .xml .yaml
// Names compare case-sensitively (as the files do). A missing resource gives std::nullopt without
// a log line (callers log their own message). A name that tries to leave the content folder
// (empty, absolute, a drive or "\\" prefix, a ".." part, a NUL byte, or a match that resolves
// through a link to a file outside the folder) is refused with an error log line and gives
// std::nullopt.
class Resources {
public:
    static const std::vector<std::string>& TextExtensions();

    // The resource's text; a UTF-8 byte-order mark at its start is dropped.
    static std::optional<std::string> LoadText(std::string_view name);
    // The resource's bytes exactly as stored.
    static std::optional<std::string> LoadBytes(std::string_view name);
    // The file a name resolves to, or std::nullopt (missing or refused).
    static std::optional<std::string> Find(std::string_view name);

    static std::string contentFolder();
};

}  // namespace engine
