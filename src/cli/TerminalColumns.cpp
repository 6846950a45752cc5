// Terminal columns of UTF-8 text.
#include "cli/TerminalColumns.h"

namespace {

struct Character {
  size_t bytes;
  size_t columns;
};

// The character at text[at]: its length in bytes and the columns it takes.
Character CharacterAt(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t k = 1; k < length && at + k < text.size(); ++k) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  // Hangul jamo, CJK with kana and the ideographs, Hangul syllables, compatibility
  // ideographs, vertical and full-width forms.
  const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                    (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                    (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                    (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
  return {length, wide ? 2u : 1u};
}

}  // namespace

size_t TerminalColumns(const std::string& text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    const Character character = CharacterAt(text, at);
    columns += character.columns;
    at += character.bytes;
  }
  return columns;
}

std::string FirstColumns(const std::string& text, size_t columns) {
  size_t taken = 0;
  for (size_t at = 0; at < text.size();) {
    const Character character = CharacterAt(text, at);
    if (taken + character.columns > columns) return text.substr(0, at);
    taken += character.columns;
    at += character.bytes;
  }
  return text;
}
