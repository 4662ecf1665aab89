// The stand-in's language-file cipher: AES-256-GCM through OpenSSL, authenticated, so that a
// plain, damaged or foreign file never deciphers into garbage.
#include "core/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "core_standin/files.h"

namespace core_standin {
namespace {

constexpr std::size_t KEY_SIZE = 32;
// Twelve bytes is GCM's default nonce length in OpenSSL, so neither direction sets a length on its
// context.
constexpr std::size_t NONCE_SIZE = 12;
constexpr std::size_t TAG_SIZE = 16;
// Part of the hashed key material: changing it changes every derived key, and files enciphered
// before would no longer decipher.
constexpr std::string_view KEY_LABEL = "tarnwick language file key\n";

using Key = std::array<unsigned char, KEY_SIZE>;
using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// SHA-256 gives exactly the 32 bytes AES-256 needs, whatever the length of the key object. The
// same key object gives the same key each time, so no key data has to be stored in the file.
Key derive_key(const std::string& key_object) {
  const std::string material = std::string(KEY_LABEL) + key_object;
  Key key{};
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), key.data());
  return key;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// OpenSSL takes lengths as int. A size of 2,147,483,647 still passes; one byte more throws instead
// of wrapping to a negative length.
int length_of(std::size_t size, const std::string& path) {
  if (size > 0x7fffffff) throw core::CipherError(path + " is too large to encipher");
  return static_cast<int>(size);
}

// Loading a file also clears what a killed write of it left, such as the plain text of a
// decipher step.
std::string read_or_raise(const std::string& path) {
  common::remove_stale_temporaries(path);
  std::string bytes;
  if (!read_file_bytes(path, bytes)) throw core::CipherError("cannot read " + path);
  return bytes;
}

// Turns a failed write into CipherError, so that callers handle reading, ciphering and writing
// failures as one kind.
void write_or_raise(const std::string& path, std::string_view bytes) {
  try {
    common::write_file_atomically(path, bytes);
  } catch (const std::system_error& error) {
    throw core::CipherError(error.what());
  }
}

// Builds magic, nonce, ciphertext and tag in one string. GCM does not pad, so 5 bytes of plain
// text give 8 + 12 + 5 + 16 = 41 bytes.
std::string encipher(std::string_view plain, const Key& key, const std::string& path) {
  // Each call draws a new nonce: using one twice under the same key would break both the secrecy
  // and the authentication of GCM.
  std::array<unsigned char, NONCE_SIZE> nonce{};
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
    throw core::CipherError("no random nonce for " + path);
  }
  Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string out(LANGUAGE_CIPHER_MAGIC);
  out.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  const std::size_t body = out.size();
  // The string gets its final size before the pointer into it is taken, because a later resize
  // could move the buffer.
  out.resize(body + plain.size() + TAG_SIZE);
  auto* cipher_text = reinterpret_cast<unsigned char*>(out.data() + body);
  int written = 0;
  int final_written = 0;
  // The order matters: the update with a null output authenticates the magic without enciphering
  // it, and the tag can be fetched only after the final step. The chain stops at the first call
  // that fails.
  const bool ok =
      context &&
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) ==
          1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &written, bytes_of(LANGUAGE_CIPHER_MAGIC),
                        static_cast<int>(LANGUAGE_CIPHER_MAGIC.size())) == 1 &&
      EVP_EncryptUpdate(context.get(), cipher_text, &written, bytes_of(plain),
                        length_of(plain.size(), path)) == 1 &&
      EVP_EncryptFinal_ex(context.get(), cipher_text + written, &final_written) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_SIZE),
                          cipher_text + plain.size()) == 1;
  if (!ok) throw core::CipherError("cannot encipher " + path);
  return out;
}

std::string decipher(std::string_view stored, const Key& key, const std::string& path) {
  // A file shorter than the magic also lands here, since substr stops at the end. The separate
  // exception type lets callers tell a plain file from a damaged one.
  if (stored.substr(0, LANGUAGE_CIPHER_MAGIC.size()) != LANGUAGE_CIPHER_MAGIC) {
    throw core::NotEnciphered(path + " is not enciphered");
  }
  // The least is 8 + 12 + 16 = 36 bytes, which is an enciphered empty file. Anything shorter would
  // make the subtraction of the tag size below wrap around.
  if (stored.size() < LANGUAGE_CIPHER_MAGIC.size() + NONCE_SIZE + TAG_SIZE) {
    throw core::CipherError(path + " is damaged");
  }
  const std::string_view nonce = stored.substr(LANGUAGE_CIPHER_MAGIC.size(), NONCE_SIZE);
  const std::string_view rest = stored.substr(LANGUAGE_CIPHER_MAGIC.size() + NONCE_SIZE);
  const std::string_view cipher_text = rest.substr(0, rest.size() - TAG_SIZE);
  // A copy, because the control call that sets the tag takes a pointer to non-const data.
  std::string tag(rest.substr(rest.size() - TAG_SIZE));

  Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(cipher_text.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int written = 0;
  int final_written = 0;
  // The magic must be authenticated just as in encipher, or the tag will not match. The final step
  // checks the tag, so the text already written to plain counts only once that step has succeeded.
  const bool ok =
      context &&
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes_of(nonce)) ==
          1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &written, bytes_of(LANGUAGE_CIPHER_MAGIC),
                        static_cast<int>(LANGUAGE_CIPHER_MAGIC.size())) == 1 &&
      EVP_DecryptUpdate(context.get(), out, &written, bytes_of(cipher_text),
                        length_of(cipher_text.size(), path)) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_SIZE),
                          tag.data()) == 1 &&
      EVP_DecryptFinal_ex(context.get(), out + written, &final_written) == 1;
  if (!ok) throw core::CipherError(path + " does not decipher with this key or is damaged");
  return plain;
}

class StandinCipher : public core::CipherService {
 public:
  // The file is replaced only after its content has been authenticated; when decipher throws, the
  // stored file stays as it was.
  void file_decrypt(const std::string& path, const std::string& key) override {
    const std::string stored = read_or_raise(path);
    write_or_raise(path, decipher(stored, derive_key(key), path));
  }

  void file_encrypt(const std::string& path, const std::string& key) override {
    const std::string plain = read_or_raise(path);
    write_or_raise(path, encipher(plain, derive_key(key), path));
  }
};

}  // namespace

void install_cipher_service() { core::install_cipher_service(std::make_shared<StandinCipher>()); }

}  // namespace core_standin
