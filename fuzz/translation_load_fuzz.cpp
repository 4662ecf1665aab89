// translate() with its own load: arbitrary bytes as the language file, kept enciphered or plain
// in the fake file store, loaded by the first translation (decipher, repair, rewrite, encipher),
// then asked for the file's own lines and for the message after the first NUL. The stored file
// must end up as the repaired text enciphered once, whatever the bytes, and translating a text
// again must give the same answer from the cache.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cipher.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/testing/fake_cipher.h"
#include "core/testing/fake_files.h"
#include "core/testing/reset.h"
#include "translation/repair.h"
#include "translation/translate.h"

namespace {

constexpr std::string_view PATH = "lang/xx.lng";
constexpr std::string_view KEY = "fuzz key";
constexpr std::size_t MAX_LINES = 32;

void translate_twice(std::string_view text) {
  const std::string first = translation::translate(text);
  if (translation::translate(text) != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the file is kept; the rest up to a NUL is the file.
  const bool enciphered = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = input.find('\0');
  const std::string_view file = input.substr(0, cut);
  const std::string_view message =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  core::testing::reset_globals();
  auto files = core::testing::install_fake_files();
  auto cipher = core::testing::install_fake_cipher(files);
  core::globals().lang = "xx";
  core::globals().langkey = std::string(KEY);
  files->set(std::string(PATH),
             enciphered ? core::testing::fake_enciphered(file, KEY) : std::string(file));

  translate_twice(message);
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= file.size() && lines < MAX_LINES; ++lines) {
    std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view line = file.substr(start, end - start);
    translate_twice(line);
    translate_twice(line.substr(0, line.find('=')));
    start = end + 1;
  }

  // Kept enciphered, the file is never lost: it holds the repaired text under one layer.
  if (enciphered) {
    const std::string expected =
        core::testing::fake_enciphered(translation::repair_language_text(file), KEY);
    if (files->contents(std::string(PATH)) != expected) __builtin_trap();
  }

  core::install_cipher_service(nullptr);
  core::install_file_service(nullptr);
  return 0;
}
