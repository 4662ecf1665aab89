# Writes a C++ source that holds the bytes of a file as an array, so the menu font needs no
# file at run time and no assembler at build time (any compiler takes it).
#   cmake -DINPUT=<font file> -DOUTPUT=<.cpp to write> -P embed_font.cmake
file(READ "${INPUT}" hex HEX)
# Sixteen bytes a line, then each byte as a hexadecimal literal.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
  "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part"
  "// Made at build time from ${name} by embed_font.cmake; not to be edited.\n"
  "#include <cstddef>\n"
  "\n"
  "namespace corvane::detail {\n"
  "\n"
  "extern const unsigned char EMBEDDED_FONT_BYTES[];\n"
  "extern const std::size_t EMBEDDED_FONT_SIZE;\n"
  "\n"
  "alignas(16) const unsigned char EMBEDDED_FONT_BYTES[] = {\n"
  "${bytes}};\n"
  "const std::size_t EMBEDDED_FONT_SIZE = sizeof(EMBEDDED_FONT_BYTES);\n"
  "\n"
  "}  // namespace corvane::detail\n")
# Whole or not at all: an interrupted build leaves no half-written source behind.
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
