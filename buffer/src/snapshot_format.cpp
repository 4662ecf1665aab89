/*
 * Turns the whole buffer list into one byte string and back. Encoding collects all buffers in a
 * Writer body first, then puts a header with magic, version, body length and CRC-32 in front of
 * it. Decoding checks that header against the body before a Reader walks through it, and throws
 * SnapshotError at the first mismatch, so callers get a complete list or none. The format has no
 * field tags: encode_buffer and decode_buffer must handle the same fields in the same order.
 */
#include "buffer/snapshot_format.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "buffer/errors.h"

namespace buffer {
namespace {

// Magic, version, body length and checksum: 24 bytes. SNAPSHOT_MAGIC has to be 8 bytes long, or
// the body would not start where the decoder cuts it.
constexpr std::size_t HEADER_SIZE = 8 + 4 + 8 + 4;
// Ages, wall-clock times (ms since the epoch) and archive positions beyond this (about 35,000
// years, or 2^50 records) come from no real game: they are read as damaged.
constexpr std::int64_t MAX_STORED_NUMBER = std::int64_t{1} << 50;

bool in_stored_range(std::int64_t value) { return value >= 0 && value < MAX_STORED_NUMBER; }

// Appends integers byte by byte, lowest byte first, so the result does not depend on the machine's
// byte order: u32(258) gives 02 01 00 00.
class Writer {
 public:
  void u8(std::uint8_t value) { out_ += static_cast<char>(value); }
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xff);
  }
  void u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xff);
  }
  void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
  void count(std::size_t n) {
    // The cast below would wrap: 2^32 + 1 elements would be stored as 1, and the reader would lose
    // its place.
    if (n > std::numeric_limits<std::uint32_t>::max()) throw SnapshotError("list too long to save");
    u32(static_cast<std::uint32_t>(n));
  }
  void str(std::string_view text) {
    count(text.size());
    out_.append(text);
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads back what Writer wrote. Every read goes through take, which checks the bounds, so at_
// never passes the end and remaining() cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
  std::uint32_t u32() {
    const std::string_view b = take(4);
    // Starts at the highest byte, which is stored last, and shifts it up as the lower ones follow:
    // 02 01 00 00 becomes 258 again.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = (value << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
    return value;
  }
  std::uint64_t u64() {
    const std::string_view b = take(8);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
      value = (value << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
    return value;
  }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  bool flag() {
    const std::uint8_t value = u8();
    if (value > 1) throw SnapshotError("snapshot flag out of range");
    return value == 1;
  }
  // A count of elements that each take at least `min_size` bytes: refused when the bytes left
  // cannot hold that many, before anything is allocated for them.
  std::size_t count(std::size_t min_size) {
    const std::uint32_t n = u32();
    // The product is formed in 64 bits: in 32 bits a large count could wrap to a small number and
    // pass.
    if (static_cast<std::uint64_t>(n) * min_size > remaining()) {
      throw SnapshotError("snapshot count exceeds its data");
    }
    return n;
  }
  std::string str() {
    const std::size_t length = u32();
    return std::string(take(length));
  }
  std::size_t remaining() const { return bytes_.size() - at_; }

 private:
  // The returned view points into the caller's bytes; str() copies it, so decoded buffers do not
  // depend on the input staying alive.
  std::string_view take(std::size_t n) {
    if (n > remaining()) throw SnapshotError("snapshot cut short");
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::uint32_t checksum(std::string_view body) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // crc32 takes at most a uInt at a time.
  while (!body.empty()) {
    // Passing the running value back in gives the same result as one call over everything: 2.5 GiB
    // goes in as 1, 1 and 0.5 GiB.
    const std::size_t part = std::min<std::size_t>(body.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(part));
    body.remove_prefix(part);
  }
  return static_cast<std::uint32_t>(crc);
}

void encode_buffer(Writer& out, const buffer& b, std::int64_t now_unix_ms) {
  out.i64(b.pos);
  out.u8(b.muted ? 1 : 0);
  out.str(b.name);
  out.count(b.items.size());
  for (const item_text& item : b.items) out.str(item);
  out.count(b.item_ids.size());
  for (const std::string& id : b.item_ids) out.str(id);
  out.u8(b.focused_item_id ? 1 : 0);
  if (b.focused_item_id) out.str(*b.focused_item_id);
  out.count(b.item_timers.size());
  for (const auto& [id, timer] : b.item_timers) {
    out.str(id);
    // An entry without a timer still writes an age of 0, which keeps the layout the same for every
    // entry.
    out.u8(timer ? 1 : 0);
    out.i64(timer ? timer->elapsed() : 0);
    out.i64(now_unix_ms);
  }
  out.count(b.item_no_age.size());
  for (const std::string& id : b.item_no_age) out.str(id);
  out.i64(b.archive_loaded_end);
  out.u8(b.no_older_messages ? 1 : 0);
}

std::shared_ptr<buffer> decode_buffer(Reader& in) {
  const std::int64_t pos = in.i64();
  const bool muted = in.flag();
  auto b = std::make_shared<buffer>(in.str());
  b->pos = pos;
  b->muted = muted;
  for (std::size_t n = in.count(4); n > 0; --n) b->items.push_back(in.str());
  for (std::size_t n = in.count(4); n > 0; --n) b->item_ids.push_back(in.str());
  if (in.flag()) b->focused_item_id = in.str();
  // The least a timer entry takes is 21 bytes: an empty id's length, the flag, the age and the
  // save time.
  const std::size_t timers = in.count(4 + 1 + 8 + 8);
  b->item_timers.reserve(timers);
  for (std::size_t n = timers; n > 0; --n) {
    std::string id = in.str();
    const bool usable = in.flag();
    const std::int64_t elapsed = in.i64();
    const std::int64_t saved_at = in.i64();
    item_timer value;
    // An age or a save time no real timer can have: not usable.
    if (usable && in_stored_range(elapsed) && in_stored_range(saved_at)) {
      value = core::timer::restore({elapsed, saved_at});
    }
    // An unusable timer keeps its entry but holds no value; repair_buffer_timers later replaces it
    // or drops it.
    b->item_timers[std::move(id)] = value;
  }
  for (std::size_t n = in.count(4); n > 0; --n) b->item_no_age.insert(in.str());
  // A damaged position is derived again, as for a buffer that never paged.
  b->archive_loaded_end = in.i64();
  if (!in_stored_range(b->archive_loaded_end)) b->archive_loaded_end = -1;
  b->no_older_messages = in.flag();
  return b;
}

}  // namespace

std::string encode_buffers_snapshot(const buffer_list& list) {
  Writer body;
  body.count(list.size());
  // One clock reading serves all buffers, so every timer in a snapshot carries the same save time.
  const std::int64_t now = core::unix_ms();
  for (const auto& entry : list) encode_buffer(body, buffer_of(*entry), now);

  Writer out;
  out.bytes().reserve(HEADER_SIZE + body.bytes().size());
  out.bytes().append(SNAPSHOT_MAGIC);
  out.u32(SNAPSHOT_VERSION);
  out.u64(body.bytes().size());
  out.u32(checksum(body.bytes()));
  out.bytes().append(body.bytes());
  return std::move(out.bytes());
}

buffer_list decode_buffers_snapshot(std::string_view bytes) {
  if (bytes.size() < HEADER_SIZE || bytes.substr(0, SNAPSHOT_MAGIC.size()) != SNAPSHOT_MAGIC) {
    throw SnapshotError("not a buffer snapshot");
  }
  Reader header(bytes.substr(SNAPSHOT_MAGIC.size(), HEADER_SIZE - SNAPSHOT_MAGIC.size()));
  const std::uint32_t version = header.u32();
  if (version != SNAPSHOT_VERSION) {
    throw SnapshotError("unknown buffer snapshot version " + std::to_string(version));
  }
  const std::uint64_t length = header.u64();
  const std::uint32_t expected = header.u32();
  const std::string_view body = bytes.substr(HEADER_SIZE);
  if (length != body.size()) throw SnapshotError("buffer snapshot length does not match");
  if (checksum(body) != expected) throw SnapshotError("buffer snapshot checksum does not match");

  Reader in(body);
  buffer_list list;
  // The smallest buffer takes 39 bytes.
  const std::size_t count = in.count(39);
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) list.push_back(decode_buffer(in));
  if (in.remaining() != 0) throw SnapshotError("buffer snapshot has trailing bytes");
  return list;
}

}  // namespace buffer
