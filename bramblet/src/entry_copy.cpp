/*
 * Copies bytes between two files' positions, in one piece up to and including the limit, and
 * counts what was read, so a short source gives a smaller result.
 */
#include "entry_copy.h"

#include "format.h"
#include "read_buffered.h"

namespace bramblet {

std::int64_t copy_content(BinaryFile& from, BinaryFile& to, std::int64_t length) {
  if (length > format::one_piece_limit) {
    std::int64_t copied = 0;
    for (std::string_view chunk : read_buffered(from, format::chunk_size, length)) {
      to.write(chunk);
      copied += static_cast<std::int64_t>(chunk.size());
    }
    return copied;
  }
  const std::string content = from.read_at_most(length);
  to.write(content);
  return static_cast<std::int64_t>(content.size());
}

}  // namespace bramblet
