/*
 * Turns a receipt image's bytes into a smaller JPEG: the leading bytes pick the JPEG or PNG
 * decoder, the decoder checks the pixel count and fills a packed RGB Pixels buffer, scaled
 * averages it down to the size scaledSize works out, and encodeJpeg writes the result. Each call
 * works only on its own locals.
 */
#include "host/receipt_images.hpp"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace oxbel::host {

namespace {

// Images over this many pixels are refused: 12000 by 9000 is 108 million and fails.
constexpr std::int64_t kMaxPixels = 100'000'000;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top to bottom
};

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit: control returns to the setjmp in decodeJpeg with a
// nonzero value instead of leaving the process.
void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Only the leading signature bytes are checked here; a damaged body after a good signature is left
// to the decoder to reject.
bool isJpeg(std::string_view b) { return b.size() > 3 && b[0] == '\xFF' && b[1] == '\xD8' && b[2] == '\xFF'; }
bool isPng(std::string_view b) { return b.size() > 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }

// libjpeg reports failure by jumping: the frames between setjmp and it hold no C++ objects.
bool decodeJpeg(std::string_view bytes, Pixels& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    // setjmp answers 0 when first called and 1 when jumpOut jumps back; then the decompressor is
    // destroyed and the read fails.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output makes every decoded row three bytes a pixel, which the row offsets
    // below rely on.
    info.out_color_space = JCS_RGB;
    // Width times height is taken in 64 bits so a large header cannot overflow before the check,
    // and the check comes before the buffer is sized.
    if (static_cast<std::int64_t>(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // Each scanline is read straight into its place in the buffer; output_scanline advances with
    // every read.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Transparent parts are laid on white, as a picture drawn onto a blank page.
bool decodePng(std::string_view bytes, Pixels& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (static_cast<std::int64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    // PNG_FORMAT_RGB has no alpha channel, so transparency is blended onto the background passed
    // below; PNG_IMAGE_SIZE then gives the packed size, width times height times three.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    // A row stride of 0 means rows packed with no padding, the layout Pixels keeps.
    if (!png_image_finish_read(&image, &white, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// Each target pixel averages the source pixels its area covers.
Pixels scaled(const Pixels& from, ScaledSize size) {
    // The same size answers a copy with no averaging.
    if (size.width == from.width && size.height == from.height) return from;
    Pixels to{size.width, size.height, std::vector<std::uint8_t>(static_cast<std::size_t>(size.width) * size.height * 3)};
    const double sx = static_cast<double>(from.width) / size.width;
    const double sy = static_cast<double>(from.height) / size.height;
    for (int y = 0; y < size.height; ++y) {
        // Each target row or column covers source indices from the truncated start to the
        // truncated next start, at least one wide: scaling 4000 to 1600 gives 2.5, so target 0
        // covers columns 0 to 1 and target 1 covers 2 to 4.
        const int y0 = static_cast<int>(y * sy);
        const int y1 = std::max(y0 + 1, std::min(from.height, static_cast<int>((y + 1) * sy)));
        for (int x = 0; x < size.width; ++x) {
            const int x0 = static_cast<int>(x * sx);
            const int x1 = std::max(x0 + 1, std::min(from.width, static_cast<int>((x + 1) * sx)));
            std::uint32_t sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    for (int c = 0; c < 3; ++c) sum[c] += from.rgb[(static_cast<std::size_t>(yy) * from.width + xx) * 3 + c];
            // The count is at least one and the division truncates, so an average of 127.5 is
            // stored as 127.
            const std::uint32_t count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c)
                to.rgb[(static_cast<std::size_t>(y) * size.width + x) * 3 + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return to;
}

std::string encodeJpeg(const Pixels& pixels, double quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest grows a malloc'd buffer and updates buffer and size as it writes; the bytes
    // are copied out before it is freed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(pixels.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // A quality of 0.8 becomes libjpeg's 80; TRUE keeps the quantisation values within baseline
    // JPEG.
    jpeg_set_quality(&info, static_cast<int>(std::lround(quality * 100)), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(pixels.rgb.data()) + static_cast<std::size_t>(info.next_scanline) * pixels.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace

ScaledSize scaledSize(int width, int height, int longestSide) {
    // The scale is capped at 1, so nothing is enlarged: 4000 by 3000 with 1600 gives 0.4 and 1600
    // by 1200, and a side that rounds to zero is raised to one, so 10000 by 3 becomes 1600 by 1.
    const double scale = std::min(1.0, static_cast<double>(longestSide) / std::max(width, height));
    return {std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale)))};
}

Result<std::string> downscaleImage(std::string_view bytes, int longestSide, double quality) {
    Pixels pixels;
    // A JPEG signature picks the JPEG decoder alone; otherwise only a PNG signature decodes, and
    // anything else is unreadable.
    const bool read = isJpeg(bytes) ? decodeJpeg(bytes, pixels) : isPng(bytes) && decodePng(bytes, pixels);
    if (!read || pixels.width <= 0 || pixels.height <= 0) return Result<std::string>::failure(kUnreadableImage);
    return encodeJpeg(scaled(pixels, scaledSize(pixels.width, pixels.height, longestSide)), quality);
}

}  // namespace oxbel::host
