// The open and save dialogs for WAV files, with the filter entries both share, and where each
// starts: within a run the open dialog starts in the folder of the last file opened, the save
// dialog in that of the last file saved or else the source's, suggesting the name
// "<source name>-<effect>.wav". Nothing is kept between runs.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "platform/FileDialog.h"

// The full path chosen, encoded for the file system, or nothing when cancelled.
std::optional<std::string> AskWaveFileToOpen();
// effectName, the effect's command-line name, makes the suggested name; none suggests no name.
std::optional<std::string> AskWaveFileToSave(const QString& effectName = QString());

// A file chosen from outside the dialogs (the command line, a drop): the open dialogs start
// beside it with it selected until one of them is answered.
void ChooseWaveFile(const QString& path);
// A file opened without the open dialog counts as the last file opened.
void NoteWaveFileOpened(const QString& path);
// Forgets every folder, as at the start of a run.
void ForgetWaveFileFolders();
