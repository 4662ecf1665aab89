#pragma once
// The archive object: one ordinary file holding named byte blobs back to back, written entry by
// entry or opened and read. Names are byte strings; text names are their UTF-8 bytes, so both
// are passed as std::string_view and compared byte for byte.
//
// Errors: a malformed archive raises BadBramblet (or TruncatedBramblet for a record cut short),
// file-system failures raise std::filesystem::filesystem_error, and a name or content too long
// for the format's 32-bit fields raises std::length_error before anything is written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bramblet/byte_stream.h"
#include "bramblet/entry_list.h"
#include "bramblet/errors.h"
#include "bramblet/name_list.h"
#include "common/export.h"

namespace bramblet {

inline constexpr int BRAM_CLOSED = -1;
inline constexpr int BRAM_READ = 0;
inline constexpr int BRAM_CREATE = 1;

// The archive's file, index and mode, kept out of this header.
class ArchiveState;

class TARNWICK_EXPORT bramblet {
 public:
  static constexpr std::string_view header = "SFPv";
  static constexpr std::int32_t version = 1;

  bramblet();
  bramblet(const bramblet&) = delete;
  bramblet& operator=(const bramblet&) = delete;
  ~bramblet();

  bool active() const;
  int mode() const;
  // The index of an archive opened for reading, in file order; empty in the other modes.
  EntryList files() const;

  void close();

  // Writing.
  void create(const std::filesystem::path& filename);
  bool add_file(const std::filesystem::path& file_on_disk, std::string_view internal_name);
  bool add_bytes(std::string_view raw_bytes, std::string_view internal_name);

  // Reading.
  void open(const std::filesystem::path& filename);
  // Every name in file order, duplicates included; nothing unless reading.
  NameList list_files() const;
  // The content of the first entry of that name; nothing unless reading or when absent.
  std::optional<ByteStream> get_file(std::string_view internal_name);
  bool file_exists(std::string_view filename) const;
  bool extract_file(std::string_view internal_name, const std::filesystem::path& file_on_disk);
  // The number of indexed entries while reading, else -1.
  std::int64_t file_count() const;

 private:
  std::unique_ptr<ArchiveState> state_;
};

// The factory the module's table hands out under "bramblet".
using BrambletFactory = std::unique_ptr<bramblet>();
TARNWICK_EXPORT std::unique_ptr<bramblet> make_bramblet();

}  // namespace bramblet
