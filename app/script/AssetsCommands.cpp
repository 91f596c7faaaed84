#include "app/script/AssetsCommands.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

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

struct AssetsCommands::Record {
    std::string command;
    std::string resource;  // or the URL
    std::string variant;
    long long version = -1;
    bool done = false;
    bool success = false;
    int status = 0;
    std::string error;
    std::string path;
    float progress = 0;
    nlohmann::json loaded;  // the texture's size or the bundle's name
    std::shared_ptr<IAssetRequest> request;
};

namespace {

std::shared_ptr<AssetsService> Service() {
    return Palvorn::Core::IsInitialized() ? Palvorn::Core::GetService<AssetsService>() : nullptr;
}

void FromFile(AssetsCommands::Record& r, const std::shared_ptr<IAssetFileDownloadRequest>& file) {
    r.done = true;
    if (!file) {
        r.success = false;
        r.error = "no request";
        return;
    }
    r.success = file->IsSuccessful();
    r.status = file->StatusCode();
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

std::string AssetsCommands::Url(const std::string& url) const {
    if (!url.empty() && url.front() == '/') {
        if (auto* server = game_.fileServer()) return server->url() + url;
    }
    return url;
}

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
    if (c.args.size() >= 2 && c.text != "download-temp") variant = c.args[1];
    record->variant = variant.value_or("");
    try {
        if (c.text == "cancel") {
            service->CancelDownload(record->resource, variant);
            return {};
        }
        if (c.text == "delete-temp") {
            service->DeleteTemporaryResource(Url(record->resource));
            return {};
        }
        records_.push_back(record);
        const std::weak_ptr<Record> weak = record;
        auto progress = [weak](float p) {
            if (auto r = weak.lock()) r->progress = p;
        };
        auto done = [weak](const std::shared_ptr<IAssetFileDownloadRequest>& file) {
            if (auto r = weak.lock()) FromFile(*r, file);
        };
        if (c.text == "download") {
            service->DownloadResource(record->resource, variant, progress, done, done);
        } else if (c.text == "download-temp") {
            record->resource = Url(record->resource);
            record->version = c.number;
            service->DownloadTemporaryResource(record->resource, static_cast<std::uint32_t>(c.number),
                                               progress, done, done);
        } else if (c.text == "load-texture") {
            record->request =
                service->LoadTexture(record->resource, variant,
                                     [weak](const std::shared_ptr<Palvorn::Assets::ITextureRequest>& r) {
                                         auto rec = weak.lock();
                                         if (!rec) return;
                                         FromRequest(*rec, *r);
                                         if (const auto t = r->LoadedTexture())
                                             rec->loaded = {t->width(), t->height()};
                                     });
        } else if (c.text == "load-bundle") {
            record->request = service->LoadBundle(
                record->resource, variant, [weak](const std::shared_ptr<Palvorn::Assets::IBundleRequest>& r) {
                    auto rec = weak.lock();
                    if (!rec) return;
                    FromRequest(*rec, *r);
                    if (const auto b = r->Bundle()) rec->loaded = b->name();
                });
        }
        if ((c.text == "load-texture" || c.text == "load-bundle") && !record->request) record->done = true;
    } catch (const std::exception& e) {
        record->done = true;
        record->error = e.what();
        return e.what();
    }
    return {};
}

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
    return {};
}

nlohmann::json AssetsCommands::Dump() const {
    using Palvorn::Assets::AssetsUtility;
    using Palvorn::Assets::Cache;
    nlohmann::json out;
    const auto service = Service();
    out["initialized"] = service && service->IsInitialized();
    nlohmann::json downloading = nlohmann::json::array();
    if (service && service->ConfigNode()) {
        const auto& node = *service->ConfigNode();
        out["server"] = node.serverConfig ? node.serverConfig->url : "";
        out["timeout"] = node.timeout;
        out["retentionDays"] = node.temporaryResourcesRetention;
        nlohmann::json resources = nlohmann::json::array();
        for (const auto& resource : node.resources) {
            nlohmann::json variants = nlohmann::json::array();
            const auto list =
                resource.HasVariants()
                    ? resource.variants
                    : std::vector<Palvorn::Assets::AssetsResourceVariant>{resource.defaultVariant};
            for (const auto& v : list) {
                variants.push_back(v.identifier);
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
            if (e.record) {
                j["version"] = e.record->fileVersion;
                j["mimeType"] = e.record->mimeType;
                j["extension"] = e.record->fileExtension;
            }
            cache.push_back(j);
        }
    out["cache"] = cache;
    if (auto* server = game_.fileServer()) out["serverRequests"] = server->TotalRequests();
    return out;
}

}  // namespace tolvanne::host
