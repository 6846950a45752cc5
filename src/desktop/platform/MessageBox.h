// The message box with the application's title as caption, and the Reporter that shows the
// engine's texts in it.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "audio/Reporter.h"

// Shows text with an OK button over the innermost running dialog.
void ShowMessageBox(const QString& text);

// Where tests see the boxes instead of a window: caption and text of each box.
using MessageBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);

class MessageBoxReporter : public Reporter {
 public:
  void Report(const std::string& text) override;
};
