#pragma once
// UTF-8, the encoding of replay scripts, of typed text in the window and of
// the text grids the snapshots write.
#include <cstddef>
#include <string>
#include <string_view>

namespace foucault {

// Decodes the UTF-8 sequence at text[pos] into `code`; returns its length, 0
// if it is malformed (overlong forms, surrogates and values beyond U+10FFFF
// included).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& code);

// Appends the UTF-8 form of `code`.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace foucault
