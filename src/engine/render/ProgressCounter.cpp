// The progress counter's text.
#include "render/ProgressCounter.h"

#include <cstdio>

// Formats the counts in a stack buffer; a total of 0 still prints, as "[0/0]".
std::string ProgressCounter(uint64_t done, std::optional<uint64_t> count) {
  // Two 20-digit counts, three signs and the terminator need 44 bytes.
  char text[48];
  if (count) {
    std::snprintf(text, sizeof text, "[%llu/%llu]", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(*count));
  } else {
    std::snprintf(text, sizeof text, "[%llu]", static_cast<unsigned long long>(done));
  }
  return text;
}
