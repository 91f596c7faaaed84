/*
 * Reads PNG files into textures through libpng and writes them with a small encoder of its own on
 * top of zlib. Both loaders open the file through BeginPng; LoadTexture decodes at once, while
 * LoadTextureDeferred keeps only the size and calls LoadTexture when the pixels are first needed.
 * SaveTexturePng compresses the rows, wraps them in chunks in memory and writes the file in one
 * go. Failures come back as null or false, with the reason in the optional error string.
 */
#include "engine/render/TextureFile.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/diag/Debug.h"

namespace engine {
namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Lets unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer, so a failed fopen needs no special case.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// PNG stores its integers high byte first: a width of 640 goes out as 0, 0, 2, 128.
void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// A PNG chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size) {
    PutBigEndian(out, static_cast<std::uint32_t>(size));
    // Kept as an offset, since the inserts below may move the buffer. The length field counts the
    // data alone, while the checksum starts at the type, so an empty chunk still has a checksum
    // over four bytes.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The rows, each behind filter byte 0 (none), through a fast zlib level: screenshots are large
// and written often; the file grows a little against adaptive filtering and level 6.
bool DeflateRows(const Texture& texture, std::vector<unsigned char>& out, std::string* error) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
        SetError(error, "cannot start the PNG compressor");
        return false;
    }
    // Rows are taken straight from memory, which relies on Color32 being four bytes in red, green,
    // blue, alpha order.
    const size_t rowBytes = static_cast<size_t>(texture.width()) * 4;
    // Room for the worst case lets the loop run without refilling the output. A 2 by 2 texture
    // feeds in 2 * (8 + 1) = 18 bytes.
    out.resize(deflateBound(&z, static_cast<uLong>((rowBytes + 1) * static_cast<size_t>(texture.height()))));
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const auto* pixels = reinterpret_cast<const unsigned char*>(texture.pixels().data());
    unsigned char filter = 0;
    bool ok = true;
    for (int y = 0; y < texture.height() && ok; ++y) {
        const bool last = y + 1 == texture.height();
        z.next_in = &filter;
        z.avail_in = 1;
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
        // zlib only reads the input; the cast is for its C signature.
        z.next_in = const_cast<unsigned char*>(pixels + static_cast<size_t>(y) * rowBytes);
        z.avail_in = static_cast<uInt>(rowBytes);
        // The last row must end the stream: only Z_STREAM_END proves that all the output was
        // written, so a plain Z_OK there counts as failure.
        const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        ok = ok && (last ? rc == Z_STREAM_END : rc == Z_OK);
    }
    // Cuts the worst-case buffer down to the bytes produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (!ok) SetError(error, "cannot compress the PNG data");
    return ok;
}

// Reads the PNG file's header into image; false with the reason when it is no readable image.
// libpng's simplified reader converts every PNG kind (palette, grey, 16 bit, interlaced) to RGBA8
// and reports failures in the image instead of jumping.
bool BeginPng(const std::string& path, png_image& image, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        SetError(error, "no image file " + path);
        return false;
    }
    image = png_image{};
    // libpng wants the structure zeroed and its version set before reading begins. On success the
    // image holds an open read that the caller must finish or free.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        SetError(error, "cannot read image " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<Texture> LoadTexture(const std::string& path, std::string* error) {
    png_image image{};
    if (!BeginPng(path, image, error)) return nullptr;
    image.format = PNG_FORMAT_RGBA;
    const auto name = std::filesystem::path(path).stem().string();
    auto tex = std::make_shared<Texture>(name, static_cast<int>(image.width), static_cast<int>(image.height));
    // A stride of 0 means tightly packed rows from the top down, which is how Texture stores them,
    // so nothing is flipped. A successful finish also releases the image.
    if (!png_image_finish_read(&image, nullptr, tex->pixels().data(), 0, nullptr)) {
        SetError(error, "cannot read image " + path + ": " + image.message);
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

std::shared_ptr<Texture> LoadTextureDeferred(const std::string& path, std::string* error) {
    png_image image{};
    if (!BeginPng(path, image, error)) return nullptr;
    png_image_free(&image);  // only its size is needed now
    const auto name = std::filesystem::path(path).stem().string();
    // The file is opened again by path when the pixels are needed. If it is gone, unreadable or
    // holds a different number of pixels by then, the texture stays clear.
    return Texture::Deferred(name, static_cast<int>(image.width), static_cast<int>(image.height),
                             [path]() -> std::vector<Color32> {
                                 std::string why;
                                 const auto decoded = LoadTexture(path, &why);
                                 if (!decoded) {
                                     Debug::LogWarning("[Textures] " + why + "; the texture stays clear");
                                     return {};
                                 }
                                 // The decoded texture is local to this call, so its pixels can be
                                 // moved out instead of copied.
                                 return std::move(decoded->pixels());
                             });
}

bool SaveTexturePng(const Texture& texture, const std::string& path, std::string* error) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        SetError(error, "empty texture " + texture.name());
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A failure here is not checked, because opening the file below then fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    std::vector<unsigned char> data;
    // Compressing before the file is opened means that a failure here leaves an existing file
    // untouched.
    if (!DeflateRows(texture, data, error)) return false;
    std::vector<unsigned char> file;
    // The parts around the compressed data take 57 bytes: 8 of signature, 25 for IHDR, and 12 each
    // for the framing of IDAT and IEND.
    file.reserve(data.size() + 64);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    std::vector<unsigned char> header;
    PutBigEndian(header, static_cast<std::uint32_t>(texture.width()));
    PutBigEndian(header, static_cast<std::uint32_t>(texture.height()));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8 bits per channel, RGBA, deflate, no filter kinds, not interlaced
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", data.data(), data.size());
    PutChunk(file, "IEND", nullptr, 0);

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // Flushing here brings out late write errors, such as a full disk, while they can still be
    // reported; FileCloser ignores the result of fclose.
    if (std::fwrite(file.data(), 1, file.size(), out.get()) != file.size() || std::fflush(out.get()) != 0) {
        SetError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace engine
