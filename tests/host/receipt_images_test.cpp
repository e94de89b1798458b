/*
 * Tests that downscaleImage turns PNG or JPEG bytes into a JPEG whose longer side is at most 1600
 * pixels, or a given limit, keeping the aspect ratio and never enlarging. Input that is not a
 * whole image fails with one message. Test images are made with libpng, and results are measured
 * by reading only the JPEG header with libjpeg.
 */
#include "host/receipt_images.hpp"

#include <gtest/gtest.h>

#include <csetjmp>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace oxbel::host {
namespace {

// Every channel of every pixel is 200. The first call passes no buffer to learn the encoded size
// and the second writes into a buffer of that size; an empty string means encoding failed.
std::string pngOf(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 200);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    return out;
}

// Uses libjpeg's standard error manager, which ends the process on a fatal error, so this helper
// is only for JPEGs already known to be valid.
ScaledSize jpegSize(const std::string& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    ScaledSize size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return size;
}

TEST(ReceiptImages, TheLongerSideIsCutTo1600AndNeverEnlarged) {
    struct Case {
        int w, h, expectW, expectH;
    };
    // 4000×3000 is scaled by 0.4 to 1600×1200; 1200×800 is left as it is; for 900×3001 the height
    // becomes 1600 and the width becomes 900·1600/3001 ≈ 479.8, rounded to 480.
    for (Case c : {Case{4000, 3000, 1600, 1200}, Case{1200, 800, 1200, 800}, Case{900, 3001, 480, 1600}}) {
        auto jpeg = downscaleImage(pngOf(c.w, c.h));
        ASSERT_TRUE(jpeg) << jpeg.error();
        const ScaledSize got = jpegSize(*jpeg);
        EXPECT_EQ(got.width, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(got.height, c.expectH) << c.w << "x" << c.h;
    }
}

TEST(ReceiptImages, AJpegIsReadAndRewritten) {
    auto first = downscaleImage(pngOf(2000, 1000));
    ASSERT_TRUE(first);
    // The second argument replaces the 1600 limit: the first pass gives 1600×800 and this one
    // 500×250.
    auto again = downscaleImage(*first, 500);
    ASSERT_TRUE(again);
    EXPECT_EQ(jpegSize(*again).width, 500);
    EXPECT_EQ(jpegSize(*again).height, 250);
}

TEST(ReceiptImages, WhatIsNoWholeImageFailsWithoutCrashing) {
    // Half a PNG and a 40-byte head of a real JPEG both start like images, so the decoders' error
    // paths are reached after some bytes parse correctly.
    std::string cut = pngOf(300, 200);
    cut.resize(cut.size() / 2);
    auto jpeg = downscaleImage(pngOf(300, 200));
    ASSERT_TRUE(jpeg);
    std::string cutJpeg = *jpeg;
    cutJpeg.resize(40);
    for (const std::string& bad : {std::string("not an image"), std::string(), cut, cutJpeg}) {
        auto result = downscaleImage(bad);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Could not read image");
    }
}

}  // namespace
}  // namespace oxbel::host
