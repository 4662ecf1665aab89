#pragma once
// The bytes of DejaVu Sans, put into this library at build time (licence: font/ beside the
// sources and beside the built library).

#include <cstddef>
#include <span>

namespace corvane::detail {

std::span<const unsigned char> embedded_font();

}  // namespace corvane::detail
