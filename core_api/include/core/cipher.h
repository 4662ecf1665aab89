#pragma once
// The game core's language-file cipher: deciphers or enciphers a file in place with the key
// object that the shared game state holds (langkey).

#include <memory>
#include <string>

#include "common/export.h"
#include "core/errors.h"

TARNWICK_EXPORT_BEGIN
namespace core {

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
