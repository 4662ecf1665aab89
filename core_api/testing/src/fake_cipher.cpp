/*
 * Imitates a file cipher over in-memory files: enciphering puts a header holding the key before
 * the text, and deciphering checks and strips it. Both calls record themselves first, then raise a
 * scripted failure, then touch the file, so a failed call is logged but leaves the contents
 * unchanged.
 */
#include "core/testing/fake_cipher.h"

#include <optional>
#include <utility>

namespace core::testing {

std::string fake_enciphered(std::string_view plain, std::string_view key) {
  std::string stored(FAKE_ENCIPHERED_PREFIX);
  stored += key;
  stored += ')';
  stored += plain;
  return stored;
}

void FakeCipher::fail(const std::string& operation, std::string message, bool not_enciphered) {
  std::lock_guard lock(mutex_);
  failures_[operation] = Failure{std::move(message), not_enciphered};
}

void FakeCipher::clear_failures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

void FakeCipher::raise_if_scripted(const std::string& operation) {
  // The entry is copied, not removed, so the operation keeps failing until clear_failures().
  std::optional<Failure> failure;
  {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(operation);
    if (it != failures_.end()) failure = it->second;
  }
  if (!failure) return;
  if (failure->not_enciphered) throw core::NotEnciphered(failure->message);
  throw core::CipherError(failure->message);
}

void FakeCipher::file_decrypt(const std::string& path, const std::string& key) {
  files_->record("file_decrypt", path, key);
  raise_if_scripted("file_decrypt");
  std::optional<std::string> stored = files_->contents(path);
  if (!stored) throw core::CipherError("no such file: " + path);
  const std::string_view view(*stored);
  if (view.substr(0, FAKE_ENCIPHERED_PREFIX.size()) != FAKE_ENCIPHERED_PREFIX) {
    throw core::NotEnciphered(path + " is not enciphered");
  }
  // Enciphering empty text yields just the header for this key. Its closing parenthesis keeps key
  // "a" from matching a file stored under "ab".
  const std::string expected = fake_enciphered("", key);
  if (view.substr(0, expected.size()) != expected) {
    throw core::CipherError(path + " was enciphered under another key");
  }
  files_->set(path, std::string(view.substr(expected.size())));
}

void FakeCipher::file_encrypt(const std::string& path, const std::string& key) {
  files_->record("file_encrypt", path, key);
  raise_if_scripted("file_encrypt");
  std::optional<std::string> stored = files_->contents(path);
  if (!stored) throw core::CipherError("no such file: " + path);
  // An existing header is not checked for, so enciphering twice nests two headers and takes two
  // decrypts, last key first.
  files_->set(path, fake_enciphered(*stored, key));
}

std::shared_ptr<FakeCipher> install_fake_cipher(std::shared_ptr<FakeFiles> files) {
  auto cipher = std::make_shared<FakeCipher>(std::move(files));
  core::install_cipher_service(cipher);
  return cipher;
}

}  // namespace core::testing
