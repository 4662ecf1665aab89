#include "common/file.h"

namespace common {

// One system request at a time, as many as it takes: a request may give fewer bytes than asked
// anywhere, and only an empty one means the end.
std::size_t File::read_at(char* data, std::size_t length, std::int64_t offset,
                          std::error_code& error) const {
  std::size_t done = 0;
  do {
    const std::size_t got =
        read_once_at(data + done, length - done, offset + static_cast<std::int64_t>(done), error);
    if (error || got == 0) break;
    done += got;
  } while (done < length);
  return done;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::int64_t max_bytes) {
  std::error_code error;
  const File file = File::open(path, File::Mode::read, error);
  if (error) return std::nullopt;
  const std::int64_t size = file.size(error);
  if (error || size > max_bytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  bytes.resize(file.read_at(bytes.data(), bytes.size(), 0, error));
  if (error) return std::nullopt;
  // A file that grew since it was measured: the rest, in pieces, up to the limit.
  char piece[1 << 16];
  for (;;) {
    const std::size_t got =
        file.read_at(piece, sizeof(piece), static_cast<std::int64_t>(bytes.size()), error);
    if (error) return std::nullopt;
    if (got == 0) break;
    if (static_cast<std::int64_t>(bytes.size() + got) > max_bytes) return std::nullopt;
    bytes.append(piece, got);
  }
  return bytes;
}

}  // namespace common
