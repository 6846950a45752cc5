// The open and save dialogs for WAV files, with the filter entries both share.
#pragma once

#include <optional>
#include <string>

#include "platform/FileDialog.h"

// The full path chosen, encoded for the file system, or nothing when cancelled.
std::optional<std::string> AskWaveFileToOpen();
std::optional<std::string> AskWaveFileToSave();
