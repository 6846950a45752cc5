// Naming the output formats.
#include "formats/OutputFormat.h"

#include <algorithm>
#include <cctype>

namespace {

// A row of either table below. The pointers refer to string literals, so rows can be copied
// freely.
struct FormatName {
  const char* name;
  OutputFormat format;
};

// One row for each format. The order is the one OutputFormatNames prints, and OutputExtension
// makes the extension from the same name.
constexpr FormatName kNames[] = {{"wav", OutputFormat::kWav},
                                 {"flac", OutputFormat::kFlac},
                                 {"ogg", OutputFormat::kOgg},
                                 {"opus", OutputFormat::kOpus},
                                 {"aiff", OutputFormat::kAiff}};

// Spelled in lower case, as the path's extension is lowered before the comparison. WAV needs no
// row, being the answer when none matches.
constexpr FormatName kExtensions[] = {{"flac", OutputFormat::kFlac}, {"ogg", OutputFormat::kOgg},
                                      {"oga", OutputFormat::kOgg},   {"opus", OutputFormat::kOpus},
                                      {"aiff", OutputFormat::kAiff}, {"aif", OutputFormat::kAiff},
                                      {"aifc", OutputFormat::kAiff}};

}  // namespace

OutputFormat OutputFormatForPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "/out.d/take" has no extension and gives
  // WAV.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return OutputFormat::kWav;
  }
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values, which a plain char can give for bytes beyond ASCII.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatName& entry : kExtensions) {
    if (extension == entry.name) return entry.format;
  }
  return OutputFormat::kWav;
}

// Case counts here, unlike in a path: "FLAC" is refused. On false, format keeps its value.
bool OutputFormatNamed(std::string_view name, OutputFormat& format) {
  for (const FormatName& entry : kNames) {
    if (name == entry.name) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

std::string OutputFormatNames() {
  std::string names;
  for (const FormatName& entry : kNames)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

bool IsLossy(OutputFormat format) {
  return format == OutputFormat::kOgg || format == OutputFormat::kOpus;
}

std::string OutputExtension(OutputFormat format) {
  for (const FormatName& entry : kNames) {
    if (entry.format == format) return std::string(".") + entry.name;
  }
  return ".wav";
}
