/*
 * Builds the images, files, server and services that an assets test runs against. The fixture
 * prepares the process-wide state in its constructor: type registration, main thread id, streaming
 * path and the handler for reported errors. A test then puts files in the served, data or
 * streaming folder, may call Start with a config section, and calls Pump to run engine frames
 * until the awaited result arrives. The destructor undoes the set-up in an order that lets running
 * downloads and queued callbacks finish while the objects they use still exist.
 */
#pragma once
// A served folder on a loopback file server, a data folder, an engine host for the main-thread
// queue and per-frame loads, and an assets service over a "CoreAssets" section of the case's own.
#include <gtest/gtest.h>
#include <zlib.h>
// libjpeg's header needs the standard I/O declarations first.
#include <jpeglib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/net/FileServer.h"
#include "engine/platform/Application.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/assets/AssetsService.h"
#include "services/assets/AssetsTypeRegistration.h"
#include "services/assets/FileDownloadProcessor.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/core/host/EngineHostService.h"
#include "services/core/host/ThreadUtility.h"
#include "services/json/Json.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/Application.h"

namespace assetstest {

// A PNG of w by h pixels, all one colour.
inline std::string Png(int w, int h) {
    auto crc = [](const std::string& s) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
    };
    // PNG stores its integers with the high byte first, whatever the byte order of the machine:
    // 258 becomes 00 00 01 02.
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone, while the checksum covers type and data together. A
    // decoder rejects a chunk that mixes these up.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(static_cast<std::uint32_t>(data.size())) + type + data + be(crc(type + data));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each scanline starts with a filter byte, zero for no filter. A 2 by 2 image therefore
        // packs 2 * (1 + 2 * 4) = 18 raw bytes.
        raw += '\0';
        // The explicit count keeps the zero bytes; without it the string would end after the first
        // byte.
        for (int x = 0; x < w; ++x) raw += std::string("\xff\x00\x00\xff", 4);
    }
    // On input size is the room in the buffer, a worst case. compress overwrites it with the
    // length really used, and the resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    // Width and height take 8 bytes, and the 5 after them say 8 bits per channel, RGBA, with
    // default compression and filtering and no interlacing. The pixel loop has to match this
    // layout.
    std::string header = be(static_cast<std::uint32_t>(w)) + be(static_cast<std::uint32_t>(h)) +
                         std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

// A JPEG of w by h grey pixels.
inline std::string Jpeg(int w, int h) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size zero libjpeg allocates the output itself and grows it as needed,
    // so this function has to free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Takes its defaults from in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of mid-grey RGB triples serves for the whole image, as the scanlines do not differ.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Flushes the last bytes; out and size are only final after this call, so the copy comes after
    // it.
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

class AssetsFixture {
public:
    // The thread that constructs the fixture becomes the main thread, so the test body must pump
    // from that same thread. The streaming path is set before CacheRuntimeValues so that the
    // caching sees the test's folder.
    AssetsFixture() : served_("tolvanne-served"), server(served_.path()) {
        Palvorn::Assets::EnsureAssetsTypesRegistered();
        Palvorn::Utilities::ThreadUtility::SetMainThreadId();
        auto& settings = engine::Application::settings();
        settings.streamingAssetsPath = folders.dataPath() + "/StreamingAssets";
        Palvorn::Utilities::Application::CacheRuntimeValues();
        raisedToken = Palvorn::Utilities::Exceptions::WouldThrow.Add(
            [this](const std::exception& e) { raised.push_back(e.what()); });
        host = std::make_shared<Palvorn::Orvane::EngineHostService>();
        static_cast<Palvorn::ICoreServiceBase&>(*host).Initialize();
        lookup.Add(host);
        // An EXPECT because gtest's ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(server.Start());
    }
    // The service goes first so that it starts nothing new, then running downloads end and their
    // queued callbacks are run. The error handler captures this fixture and must be removed before
    // raised is destroyed. The server stops last, so transfers can still get their answers during
    // the wait.
    ~AssetsFixture() {
        if (service) static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
        Palvorn::Assets::FileDownloadProcessor::WaitIdle();
        Palvorn::Utilities::ThreadUtility::InvokeAwaitingCallbacks();
        engine::AssetBundle::UnloadAllAssetBundles();
        Palvorn::Utilities::Exceptions::WouldThrow.Remove(raisedToken);
        Palvorn::Utilities::Exceptions::Deinitialize();
        server.Stop();
    }
    AssetsFixture(const AssetsFixture&) = delete;
    AssetsFixture& operator=(const AssetsFixture&) = delete;

    // The section with "SERVER" replaced by the server's address; errors are logged, not raised,
    // unless `raise`.
    std::shared_ptr<Palvorn::Assets::AssetsService> Start(std::string section, bool raise = false) {
        // Each search begins at the front again, so the loop ends only because the server's
        // address does not itself contain the placeholder.
        for (auto at = section.find("SERVER"); at != std::string::npos; at = section.find("SERVER"))
            section.replace(at, 6, server.url());
        const std::string diagnostics =
            std::string(R"("diagnostics":{"throwExceptions":")") + (raise ? "true" : "false") + "\"}";
        // An empty section leaves "CoreAssets" out altogether: Start("") gives
        // {"diagnostics":{"throwExceptions":"false"}}.
        const std::string text = section.empty() ? "{" + diagnostics + "}"
                                                 : "{\"CoreAssets\":" + section + "," + diagnostics + "}";
        config =
            std::make_shared<Palvorn::Config>(*Palvorn::Serialization::Json::GetPropertyTreeFromJson(text));
        // Errors during the service's own Initialize must already follow the raise setting, so
        // this and the lookup's config come before it.
        Palvorn::Utilities::Exceptions::Initialize(config->GetPropertyTree("diagnostics"));
        lookup.SetConfig(config);
        // A second Start in one test shuts the previous service down before replacing it.
        if (service) static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
        service = std::make_shared<Palvorn::Assets::AssetsService>();
        static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();
        return service;
    }

    // Frames until the condition holds or the bound passes; false when it passed.
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
        // The bound is real time, while each frame advances the engine by a sixtieth of a second.
        // The condition is tested before the clock, so one that already holds succeeds without
        // running a frame.
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void Serve(const std::string& name, const std::string& body) const {
        Write(served_.path() + "/" + name, body);
    }
    void WriteData(const std::string& name, const std::string& body) const {
        Write(folders.dataPath() + "/" + name, body);
    }
    void WriteStreaming(const std::string& name, const std::string& body) const {
        Write(engine::Application::settings().streamingAssetsPath + "/" + name, body);
    }
    bool DataExists(const std::string& name) const {
        return std::filesystem::exists(folders.dataPath() + "/" + name);
    }
    // A missing file reads as an empty string, so use DataExists where the difference matters.
    std::string ReadData(const std::string& name) const {
        std::ifstream in(folders.dataPath() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces an existing file and makes its parent folders. The stream is a temporary that
    // closes at the end of the statement, so the content can be read as soon as this returns.
    static void Write(const std::string& path, const std::string& body) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << body;
    }

    engine::Engine engine;
    servicecoretest::ConfigFolders folders;
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;

private:
    // Declared ahead of server because members are constructed in declaration order and the server
    // is given this folder's path.
    enginetest::TempFolder served_;

public:
    engine::FileServer server;
    std::shared_ptr<Palvorn::Orvane::EngineHostService> host;
    std::shared_ptr<Palvorn::Config> config;
    std::shared_ptr<Palvorn::Assets::AssetsService> service;
    std::vector<std::string> raised;
    Palvorn::EventToken raisedToken;
};

}  // namespace assetstest
