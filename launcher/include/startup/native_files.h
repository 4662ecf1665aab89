#pragma once
// Step 5 of start-up: native libraries the game core needs, fetched into _internal when missing
// and kept only when their bytes have the expected SHA-256 digest.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace startup {

// Where one required file comes from. The addresses and digests are build settings.
struct NativeFile {
  // Relative to _internal.
  std::string relative_path;
  std::string url;
  // Hexadecimal SHA-256 of the expected bytes, in either letter case.
  std::string sha256;
};

struct DownloadLimits {
  std::chrono::milliseconds timeout{120000};
  std::chrono::milliseconds stall_timeout{20000};
  std::size_t max_bytes = 256 * 1024 * 1024;
  // Certificate authorities to trust instead of the system's (tests); empty for the system's.
  std::string ca_file;
  // The folder of the HTTP client's library, which is loaded only when a download is needed;
  // empty for the folder start-up loads its modules from by default.
  std::filesystem::path library_folder;
};

// The required files in their order: "phonon.dll", then _sodium in nacl.
const std::vector<NativeFile>& required_native_files();

// When no ordinary file exists at internal/relative_path: creates its folder (with parents),
// downloads the body to a temporary file beside it while hashing it, and renames it into place
// only when the digest matches. Raises StartupError (or the download's HttpError) otherwise,
// leaving no file at the target and no temporary file behind.
void ensure_internal_file(const std::filesystem::path& internal, const NativeFile& file,
                          const DownloadLimits& limits = {});

}  // namespace startup
