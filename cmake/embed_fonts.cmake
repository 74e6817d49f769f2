# Turns console font files into a header for the browser's player, which has no
# font folder: `cmake -DOUT=FILE -DFONTS="a.psf.gz|b.psf.gz" -P embed_fonts.cmake`.
# Each file is decompressed (gzip) and kept under the name of its installed file.
string(REPLACE "|" ";" FONTS "${FONTS}")
set(body "")
set(cases "")
set(n 0)
foreach(font ${FONTS})
  get_filename_component(name ${font} NAME)
  execute_process(COMMAND gzip -dc ${font} OUTPUT_FILE ${OUT}.psf RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot decompress the font ${font}")
  endif()
  file(READ ${OUT}.psf hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "inline constexpr std::uint8_t kFont${n}[] = {${bytes}};\n")
  string(APPEND cases "    if (name == \"${name}\") return kFont${n};\n")
  math(EXPR n "${n} + 1")
endforeach()
file(REMOVE ${OUT}.psf)
file(WRITE ${OUT}.tmp "#pragma once\n// Made by cmake/embed_fonts.cmake from Debian's console fonts.\n"
  "#include <cstdint>\n#include <span>\n#include <string_view>\n\nnamespace sc {\n\n${body}\n"
  "inline std::span<const std::uint8_t> builtInFontFile(std::string_view name) {\n${cases}"
  "    return {};\n}\n\n}  // namespace sc\n")
file(RENAME ${OUT}.tmp ${OUT})
