#include "embedded_font.h"

// The build passes the font's path in CORVANE_FONT_FILE; the assembler copies its bytes in.
#ifndef CORVANE_FONT_FILE
#error "CORVANE_FONT_FILE must name the font to embed"
#endif

asm(".pushsection .rodata.corvane_font, \"a\", @progbits\n"
    ".balign 16\n"
    "corvane_font_begin:\n"
    ".incbin \"" CORVANE_FONT_FILE
    "\"\n"
    "corvane_font_end:\n"
    ".popsection\n");

extern "C" const unsigned char corvane_font_begin[];
extern "C" const unsigned char corvane_font_end[];

namespace corvane::detail {

std::span<const unsigned char> embedded_font() {
  return {corvane_font_begin, static_cast<std::size_t>(corvane_font_end - corvane_font_begin)};
}

}  // namespace corvane::detail
