// JPEG (libjpeg-turbo), PNG (libpng's simplified API) and EXIF orientation (libexif). libjpeg's
// fatal error exit is turned into a long jump back here, so bad input is an error, never a crash.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/Image.h"

namespace ql::ui {

namespace {

// The public libjpeg error manager comes first, so the err pointer libjpeg holds can be cast back
// to the whole struct in jpegFail.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces error_exit, which must not return: the formatted text is kept and control goes back to
// the setjmp of the encode or decode function, which cleans up and reports it.
void jpegFail(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  (*c->err->format_message)(c, e->message);
  longjmp(e->jump, 1);
}
// Drops libjpeg's warnings and trace messages instead of printing them.
void jpegQuiet(j_common_ptr, int) {}

// Maps an EXIF orientation value to the platform's; 1 and any value outside 2-8 give Up, e.g. 6
// gives Right.
ImageOrientation fromExif(int v) {
  switch (v) {
    case 2:
      return ImageOrientation::UpMirrored;
    case 3:
      return ImageOrientation::Down;
    case 4:
      return ImageOrientation::DownMirrored;
    case 5:
      return ImageOrientation::LeftMirrored;
    case 6:
      return ImageOrientation::Right;
    case 7:
      return ImageOrientation::RightMirrored;
    case 8:
      return ImageOrientation::Left;
    default:
      return ImageOrientation::Up;
  }
}

// The inverse of fromExif for all eight orientations, so Right is written as 6 and read back as
// Right.
int toExif(ImageOrientation o) {
  switch (o) {
    case ImageOrientation::Up:
      return 1;
    case ImageOrientation::UpMirrored:
      return 2;
    case ImageOrientation::Down:
      return 3;
    case ImageOrientation::DownMirrored:
      return 4;
    case ImageOrientation::LeftMirrored:
      return 5;
    case ImageOrientation::Right:
      return 6;
    case ImageOrientation::RightMirrored:
      return 7;
    case ImageOrientation::Left:
      return 8;
  }
  return 1;
}

// Unparsable data, a missing tag, a tag not stored as a short or a value outside 1-8 all give 1.
int exifOrientation(const unsigned char* data, unsigned int length) {
  ExifData* ed = exif_data_new_from_data(data, length);
  if (!ed) return 1;
  int value = 1;
  if (ExifEntry* e = exif_data_get_entry(ed, EXIF_TAG_ORIENTATION))
    if (e->format == EXIF_FORMAT_SHORT && e->size >= 2)
      value = exif_get_short(e->data, exif_data_get_byte_order(ed));
  exif_data_unref(ed);
  return value >= 1 && value <= 8 ? value : 1;
}

// Decoding state that must survive a long jump: reached only through a pointer.
struct JpegOut {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, orientation = 1;
  std::string error;
};

// Every local here is trivially destructible and results go through out, so a long jump out of
// libjpeg skips no destructor.
bool decodeJpegInto(std::string_view bytes, uint64_t maxPixels, JpegOut* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jpegFail;
  err.pub.emit_message = jpegQuiet;
  // Set before jpeg_create_decompress because creation itself can fail; after a jump the
  // half-built decompressor is destroyed.
  if (setjmp(err.jump)) {
    out->error = std::string("JPEG: ") + err.message;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // Must come before jpeg_read_header, or the APP1 markers that may carry EXIF are discarded while
  // the header is read.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  // Checked after the header but before decompression, so an oversized picture allocates no
  // pixels; the product is 64-bit, e.g. 8000 x 6000 = 48,000,000 is refused under the default
  // limit.
  if (static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height > maxPixels) {
    out->error = "JPEG: picture of " + std::to_string(cinfo.image_width) + " x " +
                 std::to_string(cinfo.image_height) + " pixels is over the limit";
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Only an APP1 marker starting with the Exif header is parsed; if several do, the last one wins.
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 &&
        std::memcmp(m->data, "Exif\0\0", 6) == 0)
      out->orientation = exifOrientation(m->data, m->data_length);
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out->width = static_cast<int>(cinfo.output_width);
  out->height = static_cast<int>(cinfo.output_height);
  out->pixels.resize(static_cast<size_t>(out->width) * out->height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline goes straight into its row of the bitmap: row 2 of a 64-pixel-wide picture
    // starts at byte 2 * 64 * 4 = 512.
    JSAMPROW row = &out->pixels[static_cast<size_t>(cinfo.output_scanline) * out->width * 4];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct JpegBytes {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  std::string error;
};

// Same error handling as decodeJpegInto; libjpeg allocates the output into out->data, which the
// caller frees whether or not encoding succeeds.
bool encodeJpegInto(const Image& img, int quality, JpegBytes* out) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jpegFail;
  err.pub.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    out->error = std::string("JPEG: ") + err.message;
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out->data, &out->size);
  cinfo.image_width = static_cast<JDIMENSION>(img.pixelWidth());
  cinfo.image_height = static_cast<JDIMENSION>(img.pixelHeight());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg takes extra markers only after jpeg_start_compress and before the first scanline; an
  // upright picture gets no EXIF at all.
  if (img.orientation() != ImageOrientation::Up) {
    ExifData* ed = exif_data_new();
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* e = exif_entry_new();
    exif_content_add_entry(ed->ifd[EXIF_IFD_0], e);
    exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
    exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL,
                   static_cast<ExifShort>(toExif(img.orientation())));
    exif_entry_unref(e);
    unsigned char* buf = nullptr;
    unsigned int len = 0;
    exif_data_save_data(ed, &buf, &len);
    if (buf && len) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, buf, len);
    free(buf);
    exif_data_unref(ed);
  }
  const auto& px = img.pixels();
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row =
        const_cast<JSAMPROW>(&px[static_cast<size_t>(cinfo.next_scanline) * img.pixelWidth() * 4]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

// Chooses the codec by the leading signature bytes; anything else, including empty input, is an
// error without calling either library.
ImageResult Image::decode(std::string_view bytes, const DecodeOptions& o) {
  if (bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xD8)
    return decodeJPEG(bytes, o);
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
    return decodePNG(bytes, o);
  return {nullptr, "not a JPEG or PNG picture"};
}

ImageResult Image::decodeJPEG(std::string_view bytes, const DecodeOptions& o) {
  if (bytes.empty()) return {nullptr, "JPEG: no data"};
  auto out = std::make_unique<JpegOut>();
  if (!decodeJpegInto(bytes, o.maxPixels, out.get())) return {nullptr, out->error};
  // With applyExifOrientation off the tag is still read but ignored; either way the pixels stay as
  // stored in the file.
  auto orientation = o.applyExifOrientation ? fromExif(out->orientation) : ImageOrientation::Up;
  auto img = fromPixels(out->width, out->height, std::move(out->pixels), o.scale, orientation);
  if (!img) return {nullptr, "JPEG: empty picture"};
  return {img, {}};
}

ImageResult Image::decodePNG(std::string_view bytes, const DecodeOptions& o) {
  png_image png;
  // The simplified API needs a zeroed control structure with its version set before the first
  // call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return {nullptr, std::string("PNG: ") + png.message};
  if (static_cast<uint64_t>(png.width) * png.height > o.maxPixels) {
    png_image_free(&png);
    return {nullptr, "PNG: picture of " + std::to_string(png.width) + " x " +
                         std::to_string(png.height) + " pixels is over the limit"};
  }
  // Requests 8-bit RGBA whatever the file stores, so PNG_IMAGE_SIZE is width * height * 4: 512
  // bytes for a 16 x 8 picture.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, px.data(), 0, nullptr)) {
    std::string msg = std::string("PNG: ") + png.message;
    png_image_free(&png);
    return {nullptr, msg};
  }
  auto img =
      fromPixels(static_cast<int>(png.width), static_cast<int>(png.height), std::move(px), o.scale);
  if (!img) return {nullptr, "PNG: empty picture"};
  return {img, {}};
}

std::optional<std::string> Image::jpegData(double quality) const {
  if (pixels_.empty()) return std::nullopt;
  // 0.9 gives 90; 0 or a negative value gives 0, raised to 1 by the second clamp; 1.5 gives 100.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  q = std::clamp(q, 1, 100);
  auto out = std::make_unique<JpegBytes>();
  bool ok = encodeJpegInto(*this, q, out.get());
  std::optional<std::string> result;
  if (ok && out->data) result.emplace(reinterpret_cast<char*>(out->data), out->size);
  // Freed on every path, since libjpeg may have allocated the buffer before an error.
  free(out->data);
  return result;
}

std::optional<std::string> Image::pngData() const {
  if (pixels_.empty()) return std::nullopt;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width_);
  png.height = static_cast<png_uint_32>(height_);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer libpng only reports the size needed; the second call writes into a string of
  // that size, then trimmed. No orientation is stored.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels_.data(), 0, nullptr))
    return std::nullopt;
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels_.data(), 0, nullptr))
    return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace ql::ui
