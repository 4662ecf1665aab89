/*
 * Packs a text in two steps: zlib at its highest level, then base64 of the compressed bytes. Each
 * step sizes its output for the largest result first and cuts it to what was written. No state is
 * kept between calls, and zlib's failures leave as exceptions.
 */
#include <openssl/evp.h>
#include <zlib.h>

#include <new>
#include <stdexcept>
#include <string>

#include "language_upload/language_upload.h"

namespace language_upload {

namespace {

std::string compress_level9(std::string_view bytes) {
  // In and out: compress2 reads the room available and leaves the length written, which the resize
  // below uses.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string compressed(size, '\0');
  const int result = compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                               reinterpret_cast<const Bytef*>(bytes.data()),
                               static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  if (result != Z_OK) throw std::runtime_error("zlib could not compress the language text");
  compressed.resize(size);
  return compressed;
}

std::string base64(std::string_view bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
  // EVP_EncodeBlock takes an int length: encode in blocks of whole 3-byte groups.
  constexpr std::size_t block = 3 * 1024 * 1024;
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    const std::size_t length = std::min(block, bytes.size() - at);
    // Only the last block can be short, so padding appears only at the end of the text.
    written += static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(encoded.data() + written),
        reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(length)));
  }
  encoded.resize(written);
  return encoded;
}

}  // namespace

std::string pack(std::string_view text) { return base64(compress_level9(text)); }

}  // namespace language_upload
