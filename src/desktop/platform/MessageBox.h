// The message box with the application's title as caption, the Reporter that shows the
// engine's texts in it, and the question whether to save before work is left.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "audio/Reporter.h"

// Shows text with an OK button over the innermost running dialog.
void ShowMessageBox(const QString& text);

enum class SaveAnswer { Save, Discard, Cancel };
// Asks text with Save, Discard and Cancel over the innermost running dialog. Save is the
// default button, so that Enter keeps the work; Esc and the close box are Cancel.
SaveAnswer AskToSave(const QString& text);

// Where tests see the boxes instead of a window: caption and text of each box.
using MessageBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);

class MessageBoxReporter : public Reporter {
 public:
  void Report(const std::string& text) override;
};
