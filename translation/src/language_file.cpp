// Loading the language file through the game core's cipher and file operations.
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "common/absorb.h"
#include "core/cipher.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/globals.h"
#include "loaded_language.h"
#include "translation/repair.h"

namespace translation {
namespace {

// The language is a base name: a separator would let it name a file outside "lang/".
bool is_base_name(const std::string& lang) {
  return lang.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::shared_ptr<const std::string> load_language_file() {
  // One load at a time: two overlapping loads would decipher and encipher the file twice.
  static std::mutex load_mutex;
  std::lock_guard lock(load_mutex);

  core::Globals& state = core::globals();
  std::shared_ptr<const std::string> loaded = state.lngdata.load();
  if (!loaded->empty()) return loaded;  // another thread loaded it meanwhile

  const std::string lang = state.lang.get();
  if (!is_base_name(lang)) return loaded;
  const std::string path = "lang/" + lang + ".lng";
  const std::string key = state.langkey.get();

  // Each step absorbs its own failure, whatever the file, the cipher or the repair raise, a file
  // too large for memory and a core without the file or cipher service included.
  // The file is rewritten or enciphered only when it is known to hold plain content:
  // enciphering a file that failed to decipher (another key, damage) would wrap it in a second
  // layer, and it could never be read again.
  const bool holds_plain_content =
      common::absorb<std::exception, std::bad_alloc, core::ServiceMissing>(
          [&] {
            core::file_decrypt(path, key);
            return true;
          },
          [](const std::exception& failure) {
            return dynamic_cast<const core::NotEnciphered*>(&failure) != nullptr;
          });

  common::absorb<std::exception, std::bad_alloc, core::ServiceMissing>([&] {
    std::string raw_language_data = core::file_get_contents(path, "r", "utf-8");
    // A language file is large: the text read is kept as it is unless it needs repair.
    std::optional<std::string> repaired = repaired_if_mis_read(raw_language_data);
    const bool was_repaired = repaired.has_value();
    auto text = std::make_shared<const std::string>(was_repaired ? std::move(*repaired)
                                                                 : std::move(raw_language_data));
    state.lngdata.store(text);
    loaded = text;
    if (holds_plain_content && was_repaired) core::file_put_contents(path, *text);
  });

  if (holds_plain_content) {
    common::absorb<std::exception, std::bad_alloc, core::ServiceMissing>(
        [&] { core::file_encrypt(path, key); });
  }
  return loaded;
}

}  // namespace translation
