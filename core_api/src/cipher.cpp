/*
 * Routes the ciphering of language files to the CipherService installed in one process-wide slot;
 * file_decrypt() and file_encrypt() need a service installed first, while cipher_service() just
 * hands back what the slot holds.
 */
#include "core/cipher.h"

#include <utility>

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<CipherService>& slot() {
  static ServiceSlot<CipherService> instance("language-file cipher");
  return instance;
}

}  // namespace

void install_cipher_service(std::shared_ptr<CipherService> service) {
  slot().install(std::move(service));
}

std::shared_ptr<CipherService> cipher_service() { return slot().get(); }

void file_decrypt(const std::string& path, const std::string& key) {
  slot().require()->file_decrypt(path, key);
}

void file_encrypt(const std::string& path, const std::string& key) {
  slot().require()->file_encrypt(path, key);
}

}  // namespace core
