#pragma once
// Stand-in file operations and language-file cipher of the game core.
//
// Files are plain files on disk; whole-file writes go through a temporary file and a rename
// (common/atomic_file.h), and reading a file removes the temporaries that a killed write of it
// left behind.
// The cipher is AES-256-GCM under a key derived from the key object: an enciphered file is the
// magic LANGUAGE_CIPHER_MAGIC, a 12-byte nonce, the ciphertext and a 16-byte tag. A file
// without the magic is plain; one with the magic that fails authentication is damaged or was
// enciphered under another key.

#include <string>
#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// Starts with a byte that never occurs in UTF-8, so a plain language file never carries it.
inline constexpr std::string_view LANGUAGE_CIPHER_MAGIC{"\xFFTWKLNG\x01", 8};

// Installs the disk file service and the cipher.
void install_file_services();
void install_cipher_service();

// Reads a whole regular file; false when it is missing or unreadable.
bool read_file_bytes(const std::string& path, std::string& bytes);

}  // namespace core_standin
TARNWICK_EXPORT_END
