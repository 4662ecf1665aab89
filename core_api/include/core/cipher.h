#pragma once
// The game core's language-file cipher: deciphers or enciphers a file in place with the key
// object that the shared game state holds (langkey).

#include <memory>
#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// A file that could not be deciphered or enciphered: missing, unreadable, damaged, or
// enciphered with another key.
class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deciphering found a file that does not carry the cipher's format at all: it holds plain
// content. Callers may encipher such a file; they must not encipher a file whose deciphering
// failed for any other reason, since that would wrap it in a second layer for good.
class NotEnciphered : public CipherError {
 public:
  using CipherError::CipherError;
};

class CipherService {
 public:
  virtual ~CipherService() = default;
  // Replaces the enciphered file with its plain content. Raises NotEnciphered for a plain
  // file and CipherError for any other failure; the file is then left as it was.
  virtual void file_decrypt(const std::string& path, const std::string& key) = 0;
  // Replaces the file with its enciphered form; raises CipherError and leaves it on failure.
  virtual void file_encrypt(const std::string& path, const std::string& key) = 0;
};

// Installs the service every later call goes to; an empty pointer uninstalls it.
void install_cipher_service(std::shared_ptr<CipherService> service);
std::shared_ptr<CipherService> cipher_service();

// Forwarders; without an installed service they raise ServiceMissing.
void file_decrypt(const std::string& path, const std::string& key);
void file_encrypt(const std::string& path, const std::string& key);

}  // namespace core
TARNWICK_EXPORT_END
