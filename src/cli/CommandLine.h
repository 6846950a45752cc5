// Parsing the command line of orbelle-render against the effects' parameter tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "effects/EffectParameters.h"
#include "formats/OutputFormat.h"

struct RenderRequest {
  // Help with an effect describes that effect.
  enum class Mode { Render, List, Help, Version, ListPresets };
  Mode mode = Mode::Render;
  const EffectDescriptor* effect = nullptr;
  std::string inputPath;
  std::string outputPath;
  ParameterValues values;
  unsigned threads = 0;       // 0: one per usable core
  bool quiet = false;         // no notes after a render that went well, no progress
  bool showProgress = false;  // the progress line, wherever standard error goes
  bool dryRun = false;        // only say what would be written
  // --format: the result's format whatever OUTPUT's name; without it, as the name says.
  std::optional<OutputFormat> outputFormat;
  int quality = kDefaultQuality;  // --quality, of a lossy result
};

// Fills request, or returns false with a one-line usage error in error.
bool ParseCommandLine(const std::vector<std::string>& arguments, RenderRequest& request,
                      std::string& error);

// Whether argument is an option that takes no value (-q, --help=EFFECT, ...).
bool IsFlag(const std::string& argument);

std::string UsageText();
std::string VersionText();
// What one effect does and each of its parameters' meaning, unit, range and start.
std::string EffectHelpText(const EffectDescriptor& effect);
std::string EffectListText();
