// Counts read from the user's text.
#include "render/CountParsing.h"

#include <charconv>
#include <system_error>

// Parses into a local and sets count only after every check, so "12x", where from_chars stops
// early, or "0" leaves it unchanged.
bool ParseCount(std::string_view text, unsigned most, unsigned& count) {
  unsigned value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < 1 || value > most) {
    return false;
  }
  count = value;
  return true;
}
