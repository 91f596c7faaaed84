/*
 * Turns a resource name into a file under the content folder and reads it. LoadText calls
 * LoadBytes, which calls Find, so the checks on a name sit in Find alone and cover both loaders.
 * Find first vets the name as text, then checks the matched file's resolved location, since a link
 * can lead outside even when the name looks harmless. Nothing is cached: each call reads the
 * configured folder and the disk again.
 */
#include "engine/io/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

#ifndef TOLVANNE_CONTENT_DIR
#define TOLVANNE_CONTENT_DIR "assets"
#endif
#ifndef TOLVANNE_GENERATED_CONTENT_DIR
#define TOLVANNE_GENERATED_CONTENT_DIR ""
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

// Why a name is refused, or empty when it is acceptable.
std::string Refusal(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
    if (name.front() == '/' || name.front() == '\\') return "absolute path";
    if (name.size() >= 2 && name[1] == ':') return "drive path";
    std::size_t start = 0;
    // Splits at either slash and refuses only a whole ".." part: "a/../b" is refused, "a..b"
    // passes. Using <= is harmless, as substr accepts a start equal to the size and the next start
    // lies beyond it.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "'..' in name";
        start = end + 1;
    }
    return {};
}

// The name as it can be shown in a log line (control bytes as \xNN).
std::string Printable(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // the cast lets UTF-8 text through.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

bool IsInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec1, ec2;
    const fs::path f = fs::weakly_canonical(file, ec1);
    const fs::path d = fs::weakly_canonical(folder, ec2);
    if (ec1 || ec2) return false;
    auto fi = f.begin();
    // Compares whole path parts, because a plain text prefix would accept "/data/assets-old/x" as
    // inside "/data/assets".
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue;  // trailing separator
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

// The build's generated resources belong to the build's own content folder only; a host or a test
// that points the content elsewhere sees just that folder.
bool IsBuildContentFolder(const fs::path& folder) {
    std::error_code ec;
    // equivalent compares the folders on disk, so different spellings of one path match. An error,
    // such as a missing folder, counts as no match.
    return fs::equivalent(folder, fs::path(TOLVANNE_CONTENT_DIR), ec) && !ec;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is checked: inserting an empty file sets failbit on ss, yet must give
    // an empty string and not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

}  // namespace

const std::vector<std::string>& Resources::TextExtensions() {
    static const std::vector<std::string> exts{".json", ".txt", ".csv", ".bytes", ".xml", ".yaml"};
    return exts;
}

std::string Resources::contentFolder() {
    const std::string& configured = Application::dataPath();
    return configured.empty() ? std::string(TOLVANNE_CONTENT_DIR) : configured;
}

std::optional<std::string> Resources::Find(std::string_view name) {
    if (std::string why = Refusal(name); !why.empty()) {
        Debug::LogError("[Resources] Refused resource name \"" + Printable(name) + "\": " + why +
                        " (names are relative to the content folder).");
        return std::nullopt;
    }
    const fs::path folder(contentFolder());
    // Generated resources first: a copy left in the content folder by an older build is stale.
    std::vector<fs::path> folders;
    // An empty generated folder must not be added, as names would then resolve against the working
    // directory.
    if (*TOLVANNE_GENERATED_CONTENT_DIR && IsBuildContentFolder(folder))
        folders.emplace_back(TOLVANNE_GENERATED_CONTENT_DIR);
    folders.push_back(folder);
    // The folder loop is the outer one, so a generated "x.yaml" wins over "x.json" in the content
    // folder.
    for (const fs::path& root : folders) {
        for (const std::string& ext : TextExtensions()) {
            // The ending is appended, not replaced, so "config.v2" becomes "config.v2.json".
            fs::path candidate = root / (std::string(name) + ext);
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec)) continue;
            if (!IsInside(candidate, root)) {
                Debug::LogError("[Resources] Refused resource \"" + Printable(name) +
                                "\": " + candidate.string() + " resolves outside the content folder.");
                return std::nullopt;
            }
            return candidate.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadBytes(std::string_view name) {
    auto path = Find(name);
    if (!path) return std::nullopt;
    auto bytes = ReadFile(*path);
    if (!bytes) Debug::LogError("[Resources] Cannot read " + *path);
    return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto text = LoadBytes(name);
    // compare clamps the length to the text, so texts under three bytes are simply unequal.
    if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    return text;
}

}  // namespace engine
