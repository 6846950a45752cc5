// The formats a result is written in, chosen by the output's name or by name on the command
// line, and the quality of the lossy ones.
#pragma once

#include <string>
#include <string_view>

enum class OutputFormat { kWav, kFlac, kOgg, kOpus, kAiff };

// By the name's extension, whatever its case: .flac, .ogg or .oga (Vorbis), .opus, .aiff, .aif
// or .aifc; WAV for .wav and every other name.
OutputFormat OutputFormatForPath(const std::string& path);
// By one of the names wav, flac, ogg, opus and aiff; false for any other.
bool OutputFormatNamed(std::string_view name, OutputFormat& format);
// The names OutputFormatNamed takes, for a usage message: "wav, flac, ogg, opus, aiff".
std::string OutputFormatNames();
bool IsLossy(OutputFormat format);
// The extension a result of the format is named with: ".wav", ".flac", ".ogg", ".opus", ".aiff".
std::string OutputExtension(OutputFormat format);

// The quality of a lossy result, as Vorbis counts it: 0 (smallest) to 10 (best).
inline constexpr int kLowestQuality = 0;
inline constexpr int kHighestQuality = 10;
inline constexpr int kDefaultQuality = 5;
