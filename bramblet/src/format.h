#pragma once
// The archive's byte layout: 16-byte header and 16-byte entry records of 32-bit little-endian
// signed integers, encoded byte by byte so the host's byte order never matters.

#include <cstdint>
#include <string_view>

namespace bramblet::format {

inline constexpr std::string_view magic = "SFPv";
inline constexpr std::int64_t header_size = 16;
inline constexpr std::int64_t count_offset = 8;
inline constexpr std::int64_t record_size = 16;
// The three integers that follow a magic.
inline constexpr std::size_t fields_size = 12;
inline constexpr std::int64_t field_max = INT32_MAX;

// Sources and entries above this size are copied in chunks rather than held whole.
inline constexpr std::int64_t one_piece_limit = 52428800;
inline constexpr std::int64_t chunk_size = 20971520;

inline void put_int32(char* out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  out[0] = static_cast<char>(bits & 0xFFu);
  out[1] = static_cast<char>((bits >> 8) & 0xFFu);
  out[2] = static_cast<char>((bits >> 16) & 0xFFu);
  out[3] = static_cast<char>((bits >> 24) & 0xFFu);
}

inline std::int32_t get_int32(const char* in) {
  const auto byte = [in](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(in[i]));
  };
  return static_cast<std::int32_t>(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
}

}  // namespace bramblet::format
