/*
 * Runs script requests against the assets service and keeps an account of each for the dump. Run
 * starts a download or load and stores a Record, which the service's callbacks fill in later,
 * possibly frames after Run has returned. Busy and Dump read those records to tell running
 * requests from finished ones. Serve changes how the local file server answers a path, so a script
 * can set up a failure first and then request the file. The parsers at the end check counts and
 * ranges that Run and Serve rely on without checking again.
 */
#include "app/script/AssetsCommands.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/render/Texture.h"
#include "services/assets/AssetRequest.h"
#include "services/assets/AssetsConfigNode.h"
#include "services/assets/AssetsService.h"
#include "services/assets/AssetsUtility.h"
#include "services/assets/Cache.h"
#include "services/core/Core.h"

namespace tolvanne::host {

using Palvorn::Assets::AssetsService;
using Palvorn::Assets::IAssetFileDownloadRequest;
using Palvorn::Assets::IAssetRequest;

// One request's account. It counts as running until done is set; only then do success, status,
// error and loaded describe an outcome.
struct AssetsCommands::Record {
    std::string command;
    std::string resource;  // or the URL
    std::string variant;
    // Only download-temp sets this; -1 means no version, and Dump then leaves the field out.
    long long version = -1;
    bool done = false;
    bool success = false;
    int status = 0;
    std::string error;
    std::string path;
    // For downloads, the last value the progress callback gave; for loads, it is copied when the
    // request finishes.
    float progress = 0;
    // Null until a load yields a texture or bundle, and Dump leaves it out while null.
    nlohmann::json loaded;  // the texture's size or the bundle's name
    // Set only for texture and bundle loads, so that Dump can ask a running one for its live
    // progress.
    std::shared_ptr<IAssetRequest> request;
};

namespace {

// The core is asked for the service only once it is initialized; before that callers get null,
// which Run reports as an error and Dump shows as not initialized.
std::shared_ptr<AssetsService> Service() {
    return Palvorn::Core::IsInitialized() ? Palvorn::Core::GetService<AssetsService>() : nullptr;
}

// Serves as both the success and the failure callback of downloads, so the outcome is read from
// the file request itself. A null request is recorded as a failure with its own text.
void FromFile(AssetsCommands::Record& r, const std::shared_ptr<IAssetFileDownloadRequest>& file) {
    r.done = true;
    if (!file) {
        r.success = false;
        r.error = "no request";
        return;
    }
    r.success = file->IsSuccessful();
    r.status = file->StatusCode();
    // The error is blanked on success so that a finished record never shows an error text beside
    // success.
    r.error = file->IsSuccessful() ? "" : file->Error();
    r.path = file->DestinationPath();
}

void FromRequest(AssetsCommands::Record& r, const IAssetRequest& request) {
    r.done = true;
    r.success = request.IsSuccessful();
    r.status = request.StatusCode();
    r.error = request.Error();
    r.progress = request.Progress();
}

}  // namespace

AssetsCommands::~AssetsCommands() = default;

// A word starting with '/' is a path on the local file server and gets the server's address in
// front. Full URLs, and paths when no server runs, pass through unchanged. Deleting must go
// through this as downloading does, so that both name the same URL.
std::string AssetsCommands::Url(const std::string& url) const {
    if (!url.empty() && url.front() == '/') {
        if (auto* server = game_.fileServer()) return server->url() + url;
    }
    return url;
}

// Since one unfinished record is enough to return true, every path through Run that stores a
// record must sooner or later lead to done being set.
bool AssetsCommands::Busy() const {
    for (const auto& r : records_)
        if (!r->done) return true;
    return false;
}

std::string AssetsCommands::Run(const ScriptCommand& c) {
    const auto service = Service();
    if (!service) return "the assets service is not running";
    auto record = std::make_shared<Record>();
    record->command = c.text;
    record->resource = c.args.empty() ? "" : c.args[0];
    std::optional<std::string> variant;
    // The second word of download-temp is its version, not a variant, and must not reach the
    // service as one.
    if (c.args.size() >= 2 && c.text != "download-temp") variant = c.args[1];
    // The record cannot tell a missing variant from an empty one; the service calls use the
    // optional itself, which can.
    record->variant = variant.value_or("");
    try {
        // Cancelling and deleting return before the record is stored, so they add nothing to the
        // results. A cancelled download's own record is left to its callbacks.
        if (c.text == "cancel") {
            service->CancelDownload(record->resource, variant);
            return {};
        }
        if (c.text == "delete-temp") {
            service->DeleteTemporaryResource(Url(record->resource));
            return {};
        }
        // Stored before the service is called, so a request that throws at once still shows up
        // among the results.
        records_.push_back(record);
        // Callbacks hold the record weakly: one that arrives after this object and its records are
        // gone finds nothing to lock and does nothing, instead of writing to freed memory.
        const std::weak_ptr<Record> weak = record;
        auto progress = [weak](float p) {
            if (auto r = weak.lock()) r->progress = p;
        };
        auto done = [weak](const std::shared_ptr<IAssetFileDownloadRequest>& file) {
            if (auto r = weak.lock()) FromFile(*r, file);
        };
        if (c.text == "download") {
            // The same callback is passed for success and for failure, as FromFile tells them
            // apart.
            service->DownloadResource(record->resource, variant, progress, done, done);
        } else if (c.text == "download-temp") {
            // The resolved URL replaces the word in the record, so the dump shows the address
            // really requested.
            record->resource = Url(record->resource);
            record->version = c.number;
            // The narrowing cast loses nothing because ParseAssets admits only versions from 0 to
            // 4294967295.
            service->DownloadTemporaryResource(record->resource, static_cast<std::uint32_t>(c.number),
                                               progress, done, done);
        } else if (c.text == "load-texture") {
            record->request =
                service->LoadTexture(record->resource, variant,
                                     [weak](const std::shared_ptr<Palvorn::Assets::ITextureRequest>& r) {
                                         auto rec = weak.lock();
                                         if (!rec) return;
                                         FromRequest(*rec, *r);
                                         // A request may finish without a texture, and then loaded
                                         // stays null. A 256 by 128 texture is stored as the array
                                         // [256,128].
                                         if (const auto t = r->LoadedTexture())
                                             rec->loaded = {t->width(), t->height()};
                                     });
        } else if (c.text == "load-bundle") {
            record->request = service->LoadBundle(
                record->resource, variant, [weak](const std::shared_ptr<Palvorn::Assets::IBundleRequest>& r) {
                    auto rec = weak.lock();
                    if (!rec) return;
                    FromRequest(*rec, *r);
                    // Only the bundle's name is noted; the record's request pointer, not this
                    // field, is what refers to the load.
                    if (const auto b = r->Bundle()) rec->loaded = b->name();
                });
        }
        // A load that gave back no request is closed here, since otherwise Busy could stay true
        // with nothing left to wait for.
        if ((c.text == "load-texture" || c.text == "load-bundle") && !record->request) record->done = true;
    } catch (const std::exception& e) {
        // An exception ends the record as a failure, since success is still false unless a
        // callback has already set it. For cancel and delete-temp the record was never stored, so
        // only the returned text tells of it.
        record->done = true;
        record->error = e.what();
        return e.what();
    }
    return {};
}

// Relies on ParseServe for a path in the first argument and a value in range. The settings go
// straight to the server object, with no record kept.
std::string AssetsCommands::Serve(const ScriptCommand& c) {
    auto* server = game_.fileServer();
    if (!server) return "serve needs --serve DIR";
    const std::string& path = c.args[0];
    if (c.text == "status")
        server->SetStatus(path, static_cast<int>(c.number));
    else if (c.text == "stall")
        server->SetStall(path, static_cast<int>(c.number));
    else if (c.text == "content-type")
        server->SetContentType(path, c.args[1]);
    else if (c.text == "short")
        server->SetShortBody(path, c.args.size() < 2 || c.args[1] == "on");
    // For short, a missing last word means on: "serve short /a" and "serve short /a on" do the
    // same, and "off" clears it.
    return {};
}

// Builds the report from live state on each call: the service's configuration, this object's
// records, the cache folders and the server's count. It also works without a service, and then
// leaves out the configuration fields.
nlohmann::json AssetsCommands::Dump() const {
    using Palvorn::Assets::AssetsUtility;
    using Palvorn::Assets::Cache;
    nlohmann::json out;
    const auto service = Service();
    out["initialized"] = service && service->IsInitialized();
    // Declared outside the configuration block so that the dump has a downloading list, if an
    // empty one, even without a config node.
    nlohmann::json downloading = nlohmann::json::array();
    if (service && service->ConfigNode()) {
        const auto& node = *service->ConfigNode();
        out["server"] = node.serverConfig ? node.serverConfig->url : "";
        out["timeout"] = node.timeout;
        out["retentionDays"] = node.temporaryResourcesRetention;
        nlohmann::json resources = nlohmann::json::array();
        for (const auto& resource : node.resources) {
            nlohmann::json variants = nlohmann::json::array();
            // A resource without variants is treated as having just its default one, so the loop
            // below covers both kinds.
            const auto list =
                resource.HasVariants()
                    ? resource.variants
                    : std::vector<Palvorn::Assets::AssetsResourceVariant>{resource.defaultVariant};
            for (const auto& v : list) {
                variants.push_back(v.identifier);
                // DownloadRequest is followed only while the variant says it is downloading; it
                // must not be relied on otherwise.
                if (v.IsDownloading())
                    downloading.push_back({{"resource", resource.identifier},
                                           {"variant", v.identifier},
                                           {"progress", v.DownloadRequest->Progress()}});
            }
            resources.push_back({{"identifier", resource.identifier}, {"variants", variants}});
        }
        out["resources"] = resources;
        out["defaultVariants"] = service->GetDefaultVariants();
    }
    out["downloading"] = downloading;
    nlohmann::json running = nlohmann::json::array(), results = nlohmann::json::array();
    for (const auto& r : records_) {
        nlohmann::json j{{"command", r->command}, {"resource", r->resource}, {"variant", r->variant}};
        if (r->version >= 0) j["version"] = r->version;
        if (!r->done) {
            // A load is asked directly because it has no progress callback; a download has no
            // stored request and uses the last reported value.
            j["progress"] = r->request ? r->request->Progress() : r->progress;
            running.push_back(j);
            continue;
        }
        j["success"] = r->success;
        j["status"] = r->status;
        j["error"] = r->error;
        if (!r->path.empty()) j["path"] = r->path;
        if (!r->loaded.is_null()) j["loaded"] = r->loaded;
        results.push_back(j);
    }
    out["running"] = running;
    out["results"] = results;
    nlohmann::json cache = nlohmann::json::array();
    for (const char* folder :
         {AssetsUtility::ResourcesRelativePath, AssetsUtility::TemporaryFilesRelativePath})
        for (const auto& e : Cache::ListDirectory(folder)) {
            nlohmann::json j{{"path", e.path}, {"damaged", e.damaged}};
            // Version, MIME type and extension come from the record, so an entry without one shows
            // only its path and whether it is damaged.
            if (e.record) {
                j["version"] = e.record->fileVersion;
                j["mimeType"] = e.record->mimeType;
                j["extension"] = e.record->fileExtension;
            }
            cache.push_back(j);
        }
    out["cache"] = cache;
    // Left out entirely without a file server, so a missing field differs from a count of 0.
    if (auto* server = game_.fileServer()) out["serverRequests"] = server->TotalRequests();
    return out;
}

namespace {

// assets download|load-texture|load-bundle|cancel RESOURCE [VARIANT], assets download-temp URL
// VERSION, assets delete-temp URL
bool ParseAssets(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    c.text = w.size() >= 2 ? w[1] : "";
    // The minimum keeps the start within the list when the line is just "assets"; the arguments
    // are then empty and the checks below refuse it.
    c.args.assign(w.begin() + std::min<std::size_t>(2, w.size()), w.end());
    const std::size_t n = c.args.size();
    long long version = 0;
    const bool configured =
        (c.text == "download" || c.text == "load-texture" || c.text == "load-bundle" || c.text == "cancel") &&
        (n == 1 || n == 2);
    // The upper bound is the largest unsigned 32-bit value, which Run's cast depends on. The count
    // is tested first, so args[1] is read only when it exists.
    const bool temporary = c.text == "download-temp" && n == 2 && ScriptLine::ToInt(c.args[1], version) &&
                           version >= 0 && version <= 4294967295LL;
    if (!configured && !temporary && !(c.text == "delete-temp" && n == 1)) {
        in.Fail(
            "expected assets download|load-texture|load-bundle|cancel RESOURCE [VARIANT], "
            "download-temp URL VERSION or delete-temp URL");
        return false;
    }
    // Stays 0 for commands other than download-temp, which do not use it.
    c.number = version;
    return true;
}

// serve status|stall|content-type|short PATH [VALUE]
bool ParseServe(const ScriptLine& in, ScriptCommand& c) {
    // "serve status /a.json 404" becomes text "status", arguments "/a.json" and "404", and number
    // 404. Serve takes the number for status and stall and the argument words for the other two.
    const auto& w = in.words();
    c.text = w.size() >= 2 ? w[1] : "";
    c.args.assign(w.begin() + std::min<std::size_t>(2, w.size()), w.end());
    const std::size_t n = c.args.size();
    long long value = 0;
    // The path must begin with '/'; the emptiness test comes first so that the first character
    // exists. Each branch below starts from this result, so a bad path fails whatever the verb.
    bool ok = n >= 1 && !c.args[0].empty() && c.args[0][0] == '/';
    if (c.text == "status")
        ok = ok && n == 2 && ScriptLine::ToInt(c.args[1], value) &&
             (value == 0 || (value >= 100 && value <= 599));
    else if (c.text == "stall")
        ok = ok && n == 2 && ScriptLine::ToInt(c.args[1], value) && value >= 0 && value <= 600000;
    else if (c.text == "content-type")
        ok = ok && n == 2;
    else if (c.text == "short")
        ok = ok && (n == 1 || (n == 2 && (c.args[1] == "on" || c.args[1] == "off")));
    else
        ok = false;
    // A code of 99 or 600, or a stall above 600000 ms (ten minutes), ends here, before the server
    // is touched.
    if (!ok) {
        in.Fail(
            "expected serve status PATH CODE, stall PATH MS, content-type PATH TYPE or short PATH [on|off]");
        return false;
    }
    c.number = value;
    return true;
}

}  // namespace

void RegisterAssetsCommands(ScriptRegistry& registry) {
    // A request that cannot start is reported; the script goes on.
    registry.Add(
        {"assets",
         {R"md(| `assets download RESOURCE [VARIANT]` | makes sure the configured resource's file is in the cache (`AssetBundles/`), downloading it when it is missing or older than required; one frame |)md",
          R"md(| `assets load-texture RESOURCE [VARIANT]`, `assets load-bundle RESOURCE [VARIANT]` | loads the resource as a texture (PNG or JPEG) or a content bundle, downloading first when needed; one frame |)md",
          R"md(| `assets cancel RESOURCE [VARIANT]` | cancels the resource's running download; one frame |)md",
          R"md(| `assets download-temp URL VERSION` | makes sure the URL's file is in the temporary cache (`Temp/`) in at least that version; one frame |)md",
          R"md(| `assets delete-temp URL` | deletes the URL's temporary file and its `.meta`; one frame |)md"},
         ParseAssets,
         [](ScriptHost& host, const ScriptCommand& c) {
             // The text from Run is only reported, and the runner returns true either way, so a
             // request that could not start does not end the script.
             host.ReportAndFrame(c, host.assets().Run(c));
             return true;
         },
         nullptr});
    registry.Add(
        {"serve",
         {R"md(| `serve status PATH CODE` | the `--serve` server answers the path with that status (0: normally) |)md",
          R"md(| `serve stall PATH MS` | it sends the path's body in two halves, MS apart (0: at once) |)md",
          R"md(| `serve content-type PATH TYPE` | it sends the path with that Content-Type |)md",
          R"md(| `serve short PATH [on\|off]` | it declares the path's whole length but sends half and closes |)md"},
         ParseServe,
         [](ScriptHost& host, const ScriptCommand& c) {
             host.ReportAndFrame(c, host.assets().Serve(c));
             return true;
         },
         nullptr});
    registry.AddDump(
        "dump assets", "assets", [](ScriptHost& host) { return host.assets().Dump(); },
        {R"md(| `dump assets` | `{"assets":{"initialized","server","timeout","retentionDays","resources":[{"identifier","variants"}],"defaultVariants","downloading":[{"resource","variant","progress"}],"running":[{"command","resource","variant","progress"}],"results":[{"command","resource","variant","success","status","error","path","loaded"}],"cache":[{"path","damaged","version","mimeType","extension"}],"serverRequests"}}`: `results` are the script's finished requests with their asset status codes, `loaded` a texture's `[width,height]` or a bundle's name, `cache` every file under `AssetBundles/` and `Temp/` by its `.meta` file, `serverRequests` the `--serve` server's count |)md"});
}

}  // namespace tolvanne::host
