# Turns a gzip-compressed PSF1 console font into a C++ source holding its 256
# glyphs (16 bytes each, top row first, leftmost pixel in the top bit) and the
# first Unicode code point of each glyph from the font's own table.
find_program(GZIP gzip REQUIRED)
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(raw "${OUT}.psf")
execute_process(COMMAND ${GZIP} -dc "${FONT}" OUTPUT_FILE "${raw}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Cannot decompress the console font ${FONT}")
endif()
# Another font, or another release of Debian's, would change the pixels of
# every screen: say so here rather than in a hundred failing tests.
file(SHA256 "${raw}" sum)
if(FONT_SHA256 AND NOT sum STREQUAL FONT_SHA256)
  file(REMOVE "${raw}")
  message(FATAL_ERROR
    "The console font ${FONT} is not the one the program's screens are drawn with: the SHA-256 of the unpacked "
    "font is ${sum}, not ${FONT_SHA256} (Debian 12's console-data, 2:1.12-9), so every screen would "
    "look different. Install that console-data, or point -DFOUCAULT_FONT at a copy of its "
    "default8x16.psf.gz. To build with this font all the same, configure with "
    "-DFOUCAULT_FONT_SHA256=${sum}: the screens' tests and the guide's pictures then fail wherever its "
    "glyphs differ.")
endif()
file(READ "${raw}" hex HEX)
string(LENGTH "${hex}" hex_len)
string(SUBSTRING "${hex}" 0 4 magic)
string(SUBSTRING "${hex}" 4 2 mode)
string(SUBSTRING "${hex}" 6 2 charsize)
if(NOT magic STREQUAL "3604" OR NOT charsize STREQUAL "10")
  message(FATAL_ERROR "${FONT} is not an 8x16 PSF1 font")
endif()
math(EXPR glyph_hex_len "256 * 16 * 2")
string(SUBSTRING "${hex}" 8 ${glyph_hex_len} glyphs)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyph_bytes "${glyphs}")

# Unicode table: little-endian 16-bit entries, FFFF ends a glyph's list.
set(codes "")
math(EXPR pos "8 + ${glyph_hex_len}")
set(glyph 0)
set(first "")
while(glyph LESS 256 AND pos LESS hex_len)
  string(SUBSTRING "${hex}" ${pos} 4 entry)
  math(EXPR pos "${pos} + 4")
  string(SUBSTRING "${entry}" 0 2 lo)
  string(SUBSTRING "${entry}" 2 2 hi)
  if("${hi}${lo}" STREQUAL "ffff")
    if(first STREQUAL "")
      set(first "003f")
    endif()
    string(APPEND codes "0x${first},")
    set(first "")
    math(EXPR glyph "${glyph} + 1")
  elseif(first STREQUAL "" AND NOT "${hi}${lo}" STREQUAL "fffe")
    set(first "${hi}${lo}")
  endif()
endwhile()
if(NOT glyph EQUAL 256)
  message(FATAL_ERROR "${FONT} has no complete Unicode table")
endif()

file(WRITE "${OUT}" "// Generated at build time from ${FONT}; do not edit.\n#include <cstdint>\nnamespace foucault::font_data {\nextern const std::uint8_t kGlyphs[256 * 16] = {${glyph_bytes}};\nextern const std::uint16_t kUnicode[256] = {${codes}};\n}\n")
file(REMOVE "${raw}")
