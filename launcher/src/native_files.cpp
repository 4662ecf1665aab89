/*
 * Puts the required native files in place under the internal folder, downloading those that are
 * absent. Each piece of a download goes both into a running SHA-256 digest and into a temporary
 * beside the target, and only a matching digest lets the temporary replace the target. An
 * interrupted or mismatching download therefore leaves the target absent, and the next start tries
 * again. The module that does the HTTP work is loaded on the first download and reused after that.
 */
#include "startup/native_files.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "common/atomic_file.h"
#include "common/http_client.h"
#include "common/http_operations.h"
#include "loader/module_loader.h"
#include "startup/errors.h"
#include "startup/startup.h"

#ifndef TARNWICK_PHONON_URL
// The build can define any of these values beforehand; the guards then leave its definition alone.
#define TARNWICK_PHONON_URL ""
#endif
#ifndef TARNWICK_PHONON_SHA256
#define TARNWICK_PHONON_SHA256 ""
#endif
#ifndef TARNWICK_SODIUM_URL
#define TARNWICK_SODIUM_URL ""
#endif
#ifndef TARNWICK_SODIUM_SHA256
#define TARNWICK_SODIUM_SHA256 ""
#endif
#ifndef TARNWICK_SODIUM_FILE
#define TARNWICK_SODIUM_FILE "_sodium.so"
#endif

namespace startup {

namespace {

namespace fs = std::filesystem;

// Frees the context even when the Sha256 constructor throws, since the member is already built by
// then.
struct DigestDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A digest over pieces: call update in stream order, then hex once. Finalising ends the context's
// use, so no update may follow hex.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
      throw StartupError("cannot start a SHA-256 digest");
    }
  }
  void update(std::string_view bytes) {
    if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) {
      throw StartupError("SHA-256 digest failed");
    }
  }
  std::string hex() {
    // Large enough for any OpenSSL digest; size receives the bytes really written, 32 for SHA-256,
    // which become 64 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest, &size) != 1) {
      throw StartupError("SHA-256 digest failed");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
      // High half first: the byte 0xA7 gives indexes 10 and 7, so "a7".
      text.push_back(digits[digest[i] >> 4]);
      text.push_back(digits[digest[i] & 0x0F]);
    }
    return text;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> context_;
};

// Leftovers of a download that a killed start-up never finished, in the form earlier versions
// named them; the temporaries of today are cleaned by the file replacement itself.
void remove_stale_partials(const fs::path& target) {
  std::error_code error;
  const std::string prefix = target.filename().string() + ".download-";
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".part")) {
      // A leftover that cannot be removed stays, without stopping the download.
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

// Hexadecimal digits name the same digest in either letter case.
bool same_digest(std::string_view actual, std::string_view expected) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // The lambda is applied to both sides as a projection, and texts of different lengths are
  // unequal.
  return std::ranges::equal(actual, expected, {}, lower, lower);
}

// The HTTP client and libcurl with it are many libraries, which a start-up that finds its files
// present never loads: they are loaded for the first download.
using Download = common::http_operations::http_download::type;
Download* http_download(const fs::path& target, const fs::path& library_folder) {
  const fs::path folder = library_folder.empty() ? default_module_folder() : library_folder;
  try {
    // Initialised by the first call that succeeds; later calls get the same function whatever
    // folder they pass. If loading throws, the static stays unset and the next call tries again.
    static Download* const download =
        loader::load_module(loader::module_library_path(folder, "tarnwick_http"), "http")
            .bind<common::http_operations::http_download>();
    return download;
  } catch (const loader::ModuleLoadError& error) {
    throw StartupError("cannot download " + target.string() + ": " + error.what());
  }
}

}  // namespace

const std::vector<NativeFile>& required_native_files() {
  static const std::vector<NativeFile> files = {
      {"phonon.dll", TARNWICK_PHONON_URL, TARNWICK_PHONON_SHA256},
      {(fs::path("nacl") / TARNWICK_SODIUM_FILE).string(), TARNWICK_SODIUM_URL,
       TARNWICK_SODIUM_SHA256},
  };
  return files;
}

void ensure_internal_file(const fs::path& internal, const NativeFile& file,
                          const DownloadLimits& limits) {
  const fs::path target = internal / file.relative_path;
  // Presence alone decides here; the digest is compared only for a fresh download.
  if (fs::is_regular_file(target)) return;
  if (file.url.empty() || file.sha256.empty()) {
    throw StartupError("required file " + target.string() +
                       " is missing and no download address or digest is configured for it");
  }
  fs::create_directories(target.parent_path());
  remove_stale_partials(target);

  // The body goes to a temporary beside the target, which replaces the target only once the
  // digest matches; an uncommitted one is removed.
  std::optional<common::FileReplacement> partial;
  try {
    // Built inside the try so that a failure names the target, yet held by the optional so that it
    // outlives the block.
    partial.emplace(target);
  } catch (const std::system_error& error) {
    throw StartupError("cannot download " + target.string() + ": " + error.what());
  }
  Sha256 digest;
  common::HttpDownloadRequest request;
  request.url = file.url;
  request.timeout = limits.timeout;
  request.stall_timeout = limits.stall_timeout;
  request.max_body_bytes = limits.max_bytes;
  request.ca_file = limits.ca_file;
  http_download(target, limits.library_folder)(request, [&](std::string_view piece) {
    // Digest and file get the same bytes in the same order, so the result describes the temporary
    // without reading it back.
    digest.update(piece);
    std::error_code error;
    partial->file().append(piece, error);
    if (error) {
      throw StartupError("cannot write " + partial->temporary_path().string() + ": " +
                         error.message());
    }
  });
  const std::string actual = digest.hex();
  // Must come before the commit, which makes the file visible under its final name.
  if (!same_digest(actual, file.sha256)) {
    throw StartupError("downloaded " + file.relative_path + " does not have the expected digest (" +
                       actual + ")");
  }
  try {
    partial->commit();
  } catch (const std::system_error& error) {
    throw StartupError("cannot download " + target.string() + ": " + error.what());
  }
}

}  // namespace startup
