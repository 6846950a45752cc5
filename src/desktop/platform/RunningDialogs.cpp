// The stack of running dialogs.
#include "platform/RunningDialogs.h"

#include <algorithm>
#include <vector>

namespace {

// Each guard object adds its dialog on construction and removes it on destruction, so the last
// entry is the innermost. The pointers are borrowed, not owned.
std::vector<QWidget*> g_runningDialogs;

}  // namespace

RunningDialog::RunningDialog(QWidget* dialog) : m_dialog(dialog) {
  g_runningDialogs.push_back(dialog);
}

RunningDialog::~RunningDialog() {
  g_runningDialogs.erase(std::find(g_runningDialogs.begin(), g_runningDialogs.end(), m_dialog));
}

QWidget* InnermostRunningDialog() {
  return g_runningDialogs.empty() ? nullptr : g_runningDialogs.back();
}
