#pragma once
// A recording fake of the game core's language-file cipher, working on a FakeFiles store. An
// enciphered file reads FAKE_ENCIPHERED_PREFIX, the key, ")" and the plain bytes; its key must
// match to decipher. A file without the prefix is plain (NotEnciphered), a missing file or a
// wrong key raise CipherError, as a real cipher would.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/cipher.h"
#include "core/testing/fake_files.h"

namespace core::testing {

inline constexpr std::string_view FAKE_ENCIPHERED_PREFIX =
    "\xFF"
    "ENCIPHERED(";

// The stored form of `plain` enciphered under `key`.
std::string fake_enciphered(std::string_view plain, std::string_view key);

class FakeCipher : public core::CipherService {
 public:
  explicit FakeCipher(std::shared_ptr<FakeFiles> files) : files_(std::move(files)) {}

  // Every later call of "file_decrypt" or "file_encrypt" raises CipherError (or NotEnciphered
  // when `not_enciphered` is set) with the message, until cleared. Calls are still recorded.
  void fail(const std::string& operation, std::string message = "scripted failure",
            bool not_enciphered = false);
  void clear_failures();

  void file_decrypt(const std::string& path, const std::string& key) override;
  void file_encrypt(const std::string& path, const std::string& key) override;

 private:
  struct Failure {
    std::string message;
    bool not_enciphered;
  };
  void raise_if_scripted(const std::string& operation);

  std::shared_ptr<FakeFiles> files_;
  std::mutex mutex_;
  std::map<std::string, Failure> failures_;
};

// Installs a new fake cipher over `files` as the cipher service and returns it.
std::shared_ptr<FakeCipher> install_fake_cipher(std::shared_ptr<FakeFiles> files);

}  // namespace core::testing
