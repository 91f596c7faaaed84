/*
 * Recognises PNG and JPEG data by its leading bytes and decodes it into a new texture with four
 * channels per pixel. Decode picks the path: PNG goes through libpng's simplified interface
 * straight into the texture, while JPEG is first unpacked into a plain RGB buffer and then widened
 * with an opaque alpha. Each failure ends in a null texture and, when the caller gave a place for
 * it, a reason.
 */
#include "engine/render/ImageDecoder.h"

#include <png.h>
// libjpeg's header needs the standard I/O declarations first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, const std::string& name,
                                   std::string* error) {
    // libpng requires the structure zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error, std::string("cannot read the PNG image: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    // Checked before the texture is allocated, since the header alone decides its size: the
    // largest accepted image, 8192 x 8192 at four bytes a pixel, already takes 268,435,456 bytes.
    if (image.width == 0 || image.height == 0 || image.width > ImageDecoder::kMaxSide ||
        image.height > ImageDecoder::kMaxSide) {
        SetError(error, "the PNG image's size is out of range");
        png_image_free(&image);
        return nullptr;
    }
    // Has to be set between the two read calls; libpng then converts palette, grey or 16-bit
    // images to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<Texture>(name, static_cast<int>(image.width), static_cast<int>(image.height));
    // The stride of 0 means tightly packed rows, top first. A successful finish releases libpng's
    // own state, so that path needs no png_image_free.
    if (!png_image_finish_read(&image, nullptr, tex->pixels().data(), 0, nullptr)) {
        SetError(error, std::string("cannot read the PNG image: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

// The manager must stay the first member: OnJpegError receives a pointer to it and casts that to
// the whole structure.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, so this keeps the message and jumps back to
// the setjmp in DecodeJpegRows.
void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Replaces the default output to stderr. Warnings are still counted in num_warnings, which
// DecodeJpegRows reads at the end.
void IgnoreJpegMessage(j_common_ptr) {}

// Plain C state only between setjmp and longjmp: the pixels land in a buffer sized beforehand.
bool DecodeJpegRows(std::span<const std::uint8_t> bytes, std::vector<unsigned char>& rgb, int& width,
                    int& height, std::string& why) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OnJpegError;
    errors.manager.output_message = &IgnoreJpegMessage;
    errors.message[0] = '\0';
    // Returns 0 when first called and nonzero when OnJpegError jumps here from one of the libjpeg
    // calls below.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        why = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, because that step fills in the defaults, and before
    // decompression starts. Greyscale files then yield three components too; a colour space
    // libjpeg cannot convert raises an error.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        info.output_width > static_cast<unsigned>(ImageDecoder::kMaxSide) ||
        info.output_height > static_cast<unsigned>(ImageDecoder::kMaxSide) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        why = "the JPEG image's size is out of range";
        return false;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // jpeg_read_scanlines advances output_scanline itself. In an image 100 pixels wide, row 2
    // starts at byte 600.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A truncated file decodes with grey filler and a warning: that is no image.
    const bool truncated = info.err->num_warnings > 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (truncated) {
        why = "the JPEG image is damaged or cut short";
        return false;
    }
    return true;
}

std::shared_ptr<Texture> DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name,
                                    std::string* error) {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    std::string why;
    if (!DecodeJpegRows(bytes, rgb, width, height, why)) {
        SetError(error, "cannot read the JPEG image: " + why);
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(name, width, height);
    auto& pixels = tex->pixels();
    // Pixel 2 takes bytes 6, 7 and 8; JPEG carries no transparency, hence the fixed 255.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Color32{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255};
    return tex;
}

}  // namespace

bool ImageDecoder::IsPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool ImageDecoder::IsJpeg(std::span<const std::uint8_t> bytes) {
    // The start-of-image marker FF D8 followed by the FF that opens the next marker; the size test
    // comes first so short input is never indexed.
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Only the bytes choose the decoder; name serves as the texture's name and may carry any extension
// or none.
std::shared_ptr<Texture> ImageDecoder::Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::string* error) {
    if (IsPng(bytes)) return DecodePng(bytes, name, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, name, error);
    SetError(error, "the bytes are neither a PNG nor a JPEG image");
    return nullptr;
}

}  // namespace engine
