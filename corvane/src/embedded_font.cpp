#include "embedded_font.h"

namespace corvane::detail {

// Defined in the source that the build writes from the font file (embed_font.cmake).
extern const unsigned char EMBEDDED_FONT_BYTES[];
extern const std::size_t EMBEDDED_FONT_SIZE;

std::span<const unsigned char> embedded_font() { return {EMBEDDED_FONT_BYTES, EMBEDDED_FONT_SIZE}; }

}  // namespace corvane::detail
