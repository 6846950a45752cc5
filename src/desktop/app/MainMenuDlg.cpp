// The main menu.
#include "app/MainMenuDlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/AboutDlg.h"
#include "app/RecentFiles.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/WaveFileDialogs.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "formats/SoundFileLoad.h"
#include "messages/LoadMessages.h"
#include "platform/Application.h"
#include "platform/DialogControls.h"
#include "platform/MessageBox.h"
#include "render/SampleMix.h"
#include "res/art/Artwork.h"
#include "templates/DialogTemplates.h"
#include "templates/EffectDialogTable.h"

namespace {

constexpr int kHelpButton = 1048;
constexpr int kAboutCommand = 0x0010;
constexpr int kFirstRecentFileCommand = 0x0100;
constexpr int kRecentFileCommandStep = 0x0010;
// Only marked for translation here; tr looks it up when the menu is built, under the same context
// name.
constexpr char kAboutItemText[] =
    QT_TRANSLATE_NOOP("CMainMenuDlg", "ﾊﾞｰｼﾞｮﾝ情報(ZELMO101) (&A)...");

// The one local file that a drag carries, or nothing.
std::optional<QString> DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile();
}

const EffectDescriptor* EffectOfButton(int id) {
  for (const EffectDescriptor* effect : AllEffects()) {
    if (DialogFactsOf(*effect).buttonId == id) return effect;
  }
  return nullptr;
}

}  // namespace

CMainMenuDlg::CMainMenuDlg() : CDialog(MainMenuTemplate()), m_icon(ApplicationIcon()) {
  setAcceptDrops(true);
}

bool CMainMenuDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  WindowMenu& menu = GetSystemMenu();
  menu.AppendSeparator();
  menu.AppendItem(kAboutCommand, tr(kAboutItemText));
  m_recentFilesItem = menu.Items().size();
  ShowRecentFiles();
  setWindowIcon(m_icon);
  return true;
}

void CMainMenuDlg::OnSysCommand(int command) {
  if ((command & 0xFFF0) == kAboutCommand) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  const int recent = ((command & 0xFFF0) - kFirstRecentFileCommand) / kRecentFileCommandStep;
  const QStringList files = RecentFiles();
  if (command >= kFirstRecentFileCommand && recent < files.size()) {
    ChooseWaveFile(files[recent]);
    return;
  }
  CDialog::OnSysCommand(command);
}

void CMainMenuDlg::ShowRecentFiles() {
  WindowMenu& menu = GetSystemMenu();
  menu.EraseFrom(m_recentFilesItem);
  const QStringList files = RecentFiles();
  if (files.isEmpty()) return;
  menu.AppendSeparator();
  for (int i = 0; i < files.size(); ++i) {
    QString shown = files[i];
    shown.replace('&', "&&");
    menu.AppendItem(kFirstRecentFileCommand + i * kRecentFileCommandStep,
                    QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
  }
}

void CMainMenuDlg::OnCommand(int id) {
  if (id == kHelpButton) {
    CWinApp::Current().OnHelp();
    return;
  }
  if (const EffectDescriptor* effect = EffectOfButton(id)) {
    RunEffect(*effect, std::nullopt);
    return;
  }
  CDialog::OnCommand(id);
}

void CMainMenuDlg::RunEffect(const EffectDescriptor& effect,
                             const std::optional<std::string>& dropped) {
  // A new object for every click, which opens at the settings its effect was last left with.
  const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(effect);
  dialog->RememberLastSettings();
  if (!(dropped ? LoadSourceFile(*dropped) : OpenSourceFile())) return;
  // A mono source is refused as it is chosen, not after the user has set the controls.
  MessageBoxReporter reporter;
  if (effect.traits.stereoOnly && !RequireStereo(g_sourceWave, reporter)) return;
  dialog->DoModal();
}

void CMainMenuDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Over a dialog of its own the main menu takes nothing.
  if (Innermost() == this && DraggedFile(event->mimeData())) event->acceptProposedAction();
}

void CMainMenuDlg::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DraggedFile(event->mimeData());
  if (Innermost() != this || !file) return;
  event->acceptProposedAction();
  const QWidget* target = childAt(event->position().toPoint());
  const EffectDescriptor* effect =
      target != nullptr ? EffectOfButton(ControlIdOf(target)) : nullptr;
  // childAt gives null over bare background; the null effect is tested first, so target is not
  // dereferenced then.
  if (effect == nullptr || !target->isEnabled()) {
    ChooseWaveFile(*file);
    return;
  }
  NoteWaveFileOpened(*file);
  // The effect's dialog runs after the drop has been answered, not inside it.
  const std::string path = QFile::encodeName(*file).toStdString();
  // The lambda copies effect and path because it runs after this function has returned. With this
  // as context, the call is dropped if the menu is destroyed first.
  QTimer::singleShot(0, this, [this, effect, path] { RunEffect(*effect, path); });
}

bool CMainMenuDlg::OpenSourceFile() {
  const std::optional<std::string> path = AskWaveFileToOpen();
  return path && LoadSourceFile(*path);
}

bool CMainMenuDlg::LoadSourceFile(const std::string& path) {
  MessageBoxReporter reporter;
  const LoadResult loaded = LoadSourceWave(path);
  if (!loaded.Loaded()) {
    // An empty data chunk is refused without a word, as the program always has. Of the command
    // line's conversion lines only the mix-down is shown: the program takes no file of more than
    // two channels, and the line says how to make one it takes.
    if (loaded.status == LoadStatus::NoData) return false;
    std::string text = LoadFailureText(loaded, path);
    if (loaded.problem == FormatProblem::Channels) text += "\n" + ConversionHint(loaded, path);
    reporter.Report(text);
    return false;
  }
  NoteRecentFile(QFile::decodeName(QByteArray::fromStdString(path)));
  ShowRecentFiles();
  return PrepareResult(g_sourceWave, g_resultWave, reporter);
}
