// The effect dialogs' presets over the engine's preset store.
#include "dialogs/EffectPresets.h"

#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>

#include "language/Language.h"
#include "platform/ApplicationTitle.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFolder.h"
#include "presets/PresetStore.h"

namespace {

// Preset names and error texts are kept as UTF-8 std::string, while the widgets take QString, so
// text from the store passes through here before it is shown.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString ProblemText(const PresetProblem& problem) { return FromUtf8(PresetProblemText(problem)); }

// What the user chooses from in the load dialog: the factory presets by their titles, then the
// user's own by their names; a user's preset of a factory one's name stands in its place.
struct PresetChoice {
  // The text listed in the combo box; a factory preset's follows the program language, so it can't
  // serve as a key.
  QString shown;
  // The key handed to FindPreset and kept as the last name, whatever text stood in the list.
  std::string name;
};

// Factory presets come first, and one is skipped when the user's listing holds the same name, so a
// name appears once from the two sources. With factory presets a and b and user presets b and c,
// the list is a, b, c, where b is the user's.
std::vector<PresetChoice> ChoicesOf(const EffectDescriptor& effect, const PresetListing& user) {
  std::vector<PresetChoice> choices;
  for (const FactoryPreset* preset : FactoryPresetsOf(effect)) {
    if (std::find(user.names.begin(), user.names.end(), preset->name) != user.names.end()) continue;
    choices.push_back(
        {QString::fromUtf8(InProgramLanguage(preset->title.japanese, preset->title.english)),
         preset->name});
  }
  for (const std::string& name : user.names) choices.push_back({FromUtf8(name), name});
  return choices;
}

// Sets what the save and load prompts share and returns the same dialog, so that the caller can
// chain its own setter. Window modality blocks the effect dialog beneath while the prompt is open.
QInputDialog& PreparedInput(QInputDialog& input, const QString& label) {
  input.setWindowTitle(ApplicationTitle());
  input.setLabelText(label);
  input.setWindowModality(Qt::WindowModal);
  return input;
}

}  // namespace

// Menu entry and shortcut both lead to OnSysCommand, so each action has a single path. Restoring
// comes last and writes through SetControls, which is why the sliders must already have their
// ranges and the charts their points.
void EffectPresets::SetUp() {
  WindowMenu& menu = m_dialog.GetSystemMenu();
  menu.AppendSeparator();
  const auto append = [&](int command, const QString& text, QKeySequence keys) {
    menu.AppendItem(command, text + '\t' + keys.toString());
    // The command is captured by value because the shortcut fires long after append has returned;
    // the dialog is the shortcut's parent and deletes it.
    new QShortcut(keys, &m_dialog, [this, command] { OnSysCommand(command); });
  };
  append(kSysCommandSavePreset, tr("プリセットを保存(&S)..."), Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  append(kSysCommandLoadPreset, tr("プリセットを読み込む(&P)..."),
         Qt::CTRL | Qt::SHIFT | Qt::Key_O);
  append(kSysCommandResetControls, tr("初期位置に戻す(&R)"), Qt::CTRL | Qt::SHIFT | Qt::Key_R);
  if (m_remembers) RestoreLastSettings();
}

// False tells CEffectDlg::OnSysCommand to go on with its own entries and then the framework's.
// True means only that the command was recognised: a prompt the user cancelled returns true as
// well.
bool EffectPresets::OnSysCommand(int command) {
  switch (command) {
    case kSysCommandSavePreset:
      SavePreset();
      return true;
    case kSysCommandLoadPreset:
      LoadPreset();
      return true;
    case kSysCommandResetControls:
      m_controls.SetControls(StartValues(m_controls.Effect()));
      return true;
    default:
      return false;
  }
}

// The controls are touched only when the lookup reports Found; on Damaged or Missing they stay at
// the start positions the dialog has just set.
void EffectPresets::RestoreLastSettings() {
  ParameterValues values;
  PresetProblem problem;
  switch (LoadLastSettings(m_controls.Effect(), values, problem)) {
    case PresetLookup::Found:
      m_controls.SetControls(values);
      break;
    case PresetLookup::Damaged: {
      // Over the dialog once it shows, which opens at its start positions.
      const QString text =
          tr("前回の設定を読めないため、初期位置で開きます:\n") + ProblemText(problem);
      // A zero delay runs the box from the event loop, after the set-up has returned. The text is
      // captured by value since this function's locals are gone by then, and with the dialog as
      // context the call is dropped if the dialog is destroyed first.
      QTimer::singleShot(0, &m_dialog, [text] { ShowMessageBox(text); });
      break;
    }
    case PresetLookup::Missing:
      break;
  }
}

void EffectPresets::KeepLastSettings() {
  if (!m_remembers) return;
  std::string error;
  // Losing the last settings loses no work, so a failure is not worth a box on every close.
  StoreLastSettings(m_controls.Effect(), m_controls.ReadControls(), error);
}

// Asks for a name, checks it, confirms a replacement and only then stores. Each early return
// leaves both the stored preset and m_lastName as they were.
void EffectPresets::SavePreset() {
  QInputDialog input(&m_dialog);
  PreparedInput(input, tr("プリセットの名前:")).setTextValue(m_lastName);
  if (input.exec() != QDialog::Accepted) return;
  // Trimmed before the check, so that " hall " and "hall" are one preset.
  const QString name = input.textValue().trimmed();
  const std::string utf8 = name.toStdString();
  if (const std::string problem = PresetNameProblem(utf8); !problem.empty()) {
    ShowMessageBox(FromUtf8(problem));
    return;
  }
  const EffectDescriptor& effect = m_controls.Effect();
  if (UserPresetExists(effect, utf8)) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(),
                    tr("プリセット「%1」はすでにあります。置き換えますか？").arg(name),
                    QMessageBox::Yes | QMessageBox::No, &m_dialog);
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    if (box.exec() != QMessageBox::Yes) return;
  }
  std::string error;
  // The leading :: is needed: inside the class the plain name finds the member function, which
  // hides the store's function.
  if (!::SavePreset(effect, utf8, m_controls.ReadControls(), error)) {
    ShowMessageBox(tr("プリセットを保存できません: ") + FromUtf8(error));
    return;
  }
  m_lastName = name;
}

// Lists the presets, lets the user pick one and reads it again by name. The controls change only
// after that second read succeeds.
void EffectPresets::LoadPreset() {
  const EffectDescriptor& effect = m_controls.Effect();
  const PresetListing user = ListUserPresets(effect);
  const std::vector<PresetChoice> choices = ChoicesOf(effect, user);
  QStringList shown;
  // Filled in the order of choices, entry for entry, so an index into one is valid for the other.
  for (const PresetChoice& choice : choices) shown << choice.shown;
  QString label = tr("読み込むプリセット:");
  if (!user.damaged.empty()) {
    label += "\n\n" + tr("次のファイルは読めないため使いません:");
    for (const PresetProblem& problem : user.damaged) label += "\n" + ProblemText(problem);
  }
  QInputDialog input(&m_dialog);
  PreparedInput(input, label).setComboBoxItems(shown);
  input.setComboBoxEditable(false);
  if (input.exec() != QDialog::Accepted) return;
  // By its place in the list: a user's name may read as a factory preset's title.
  const auto* list = input.findChild<QComboBox*>();
  const qsizetype chosen =
      list != nullptr ? list->currentIndex() : shown.indexOf(input.textValue());
  // An index of -1 means that nothing is selected, as when there are no presets to list.
  if (chosen < 0 || chosen >= shown.size()) return;
  const std::string& name = choices[static_cast<size_t>(chosen)].name;
  ParameterValues values;
  PresetProblem problem;
  // The file may have changed since the list was made.
  if (FindPreset(effect, name, values, problem) != PresetLookup::Found) {
    ShowMessageBox(tr("プリセットを読めません: ") +
                   (problem.reason.empty() ? FromUtf8(name) : ProblemText(problem)));
    return;
  }
  m_controls.SetControls(values);
  m_lastName = FromUtf8(name);
}
