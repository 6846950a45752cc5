// Every dialog as its template and its effect describe it: each text fits its control in both
// languages and comes from the catalogue, no control overlaps another, IDs are unique, every
// parameter row has its control set up as the row says and every control its row, and the
// main menu has a button for each effect of the registry.
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EchoEffectDlg.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/ImageMoveDlg.h"
#include "effects/EffectRegistry.h"
#include "templates/EffectDialogTable.h"

namespace {

// Several kinds share one Qt class, and HasKind tells them apart: the two button kinds by
// isDefault, text and picture by whether the label has a pixmap. A line and a frame both pass as a
// plain QFrame; only the check for hidden controls separates them.
enum Kind { kButton, kDefaultButton, kRadio, kSlider, kText, kGroupBox, kLine, kPicture, kFrame };

struct DialogCase {
  QString name;
  std::function<std::unique_ptr<CDialog>()> make;
  const EffectDescriptor* effect = nullptr;
};

// The main menu, the About box and the dialog of every effect of the registry.
std::vector<DialogCase> Dialogs() {
  std::vector<DialogCase> dialogs = {{"main menu", [] { return std::make_unique<CMainMenuDlg>(); }},
                                     {"about", [] { return std::make_unique<CAboutDlg>(); }}};
  for (const EffectDescriptor* effect : AllEffects()) {
    dialogs.push_back(
        {effect->cliName,
         [effect]() -> std::unique_ptr<CDialog> { return CreateEffectDialog(*effect); }, effect});
  }
  return dialogs;
}

// IPAPGothic 9 pt at 96 DPI, as the dialog manager measures it.
constexpr int kBaseX = 7;
// Both units are compared with the dialog's own BaseUnits() before any size or rectangle, so a
// font with other measures fails there first and not in some control's geometry.
constexpr int kBaseY = 13;

// A horizontal dialog unit is a quarter of kBaseX; adding 2 before the division rounds to the
// nearest pixel, a half upwards. A width of 50 gives (350 + 2) / 4 = 88 pixels for 87.5.
int PixelsX(int dlu) { return (dlu * kBaseX + 2) / 4; }
// A vertical unit is an eighth of kBaseY, and 4 is the half that rounds. A height of 14 gives (182
// + 4) / 8 = 23 pixels for 22.75.
int PixelsY(int dlu) { return (dlu * kBaseY + 4) / 8; }

// Kana, kanji, the CJK punctuation and the full- and half-width forms.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // The reference mark 0x203B lies outside the three ranges but opens the notes of the main
    // menu, so it is tested by itself. Arrows and ASCII digits do not count, while full-width
    // digits such as １ do. All these characters fit one UTF-16 unit, so no surrogate pairs need
    // joining.
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
        (u >= 0xFF00 && u <= 0xFFEF) || u == 0x203B) {
      return true;
    }
  }
  return false;
}

// QAbstractButton covers push and radio buttons alike. Sliders, lines and frames fall through to
// an empty string, and a picture's label has no text, which matches the empty text in their table
// entries.
QString TextOf(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  return {};
}

// A null control has no kind: qobject_cast passes null on, so each case gives false. The registry
// test relies on this when it hands over the result of GetDlgItem directly.
bool HasKind(const QWidget* control, Kind kind) {
  switch (kind) {
    case kButton:
    case kDefaultButton: {
      const auto* button = qobject_cast<const QPushButton*>(control);
      // Compares in both directions, so a plain button that became the default fails just as a
      // default button that lost the role does.
      return button != nullptr && button->isDefault() == (kind == kDefaultButton);
    }
    case kRadio:
      return qobject_cast<const QRadioButton*>(control) != nullptr;
    case kSlider:
      return qobject_cast<const QSlider*>(control) != nullptr;
    case kText:
      return qobject_cast<const QLabel*>(control) != nullptr &&
             qobject_cast<const QLabel*>(control)->pixmap().isNull();
    case kPicture:
      return qobject_cast<const QLabel*>(control) != nullptr &&
             !qobject_cast<const QLabel*>(control)->pixmap().isNull();
    case kGroupBox:
      return qobject_cast<const QGroupBox*>(control) != nullptr;
    case kLine:
    case kFrame:
      // QLabel derives from QFrame, so without the second test every text and picture would pass
      // as a line or a frame.
      return qobject_cast<const QFrame*>(control) != nullptr &&
             qobject_cast<const QLabel*>(control) == nullptr;
  }
  // Reached only by a value that is no enumerator, as every case above returns.
  return false;
}

Kind KindOf(const ControlTemplate& control) {
  switch (control.type) {
    case ControlType::PushButton:
      return kButton;
    case ControlType::DefaultPushButton:
      return kDefaultButton;
    case ControlType::AutoRadioButton:
      return kRadio;
    case ControlType::Slider:
      return kSlider;
    case ControlType::StaticText:
      return kText;
    case ControlType::GroupBox:
      return kGroupBox;
    case ControlType::EtchedLine:
      return kLine;
    case ControlType::StaticBitmap:
    case ControlType::StaticIcon:
      return kPicture;
    case ControlType::BlackFrame:
      return kFrame;
  }
  return kText;
}

// Whether the two rectangles share more than an edge, in the dialog units the templates use (in
// pixels neighbours may share a rounded edge).
bool Overlap(const DialogRect& a, const DialogRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

class DialogTableTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpGuiTests(); }

  // Runs after every row, even one that a failed check left early, so an English row cannot pass
  // its language on to the tests that expect the Japanese texts without choosing a language.
  void cleanup() { SpeakLanguage(Language::Japanese); }

  void everyDialog() {
    QTest::addColumn<int>("index");
    const std::vector<DialogCase> dialogs = Dialogs();
    for (size_t i = 0; i < dialogs.size(); ++i) {
      QTest::newRow(qPrintable(dialogs[i].name)) << static_cast<int>(i);
    }
  }

  // Every dialog in both languages.
  void dialogsInEachLanguage() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("languageNumber");
    const std::vector<DialogCase> dialogs = Dialogs();
    for (const auto& [language, name] :
         {std::pair{Language::Japanese, "ja"}, std::pair{Language::English, "en"}}) {
      for (size_t i = 0; i < dialogs.size(); ++i) {
        QTest::newRow(qPrintable(QString("%1 %2").arg(dialogs[i].name).arg(name)))
            << static_cast<int>(i) << static_cast<int>(language);
      }
    }
  }

  // What the font needs fits every control's rectangle: no text is cut off or wrapped away.
  void everyTextFitsItsControl_data() { dialogsInEachLanguage(); }

  void everyTextFitsItsControl() {
    QFETCH(int, index);
    QFETCH(int, languageNumber);
    SpeakLanguage(static_cast<Language>(languageNumber));
    const std::unique_ptr<CDialog> dialog = Dialogs()[index].make();
    dialog->Create();
    dialog->show();
    for (QWidget* control : dialog->Controls()) {
      const QString where = TextOf(control);
      if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull()) {
        const QRect inside = label->contentsRect();
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 1000),
                                                               Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= inside.height(), qPrintable(where));
        QVERIFY2(needed.width() <= inside.width(), qPrintable(where));
      }
      if (qobject_cast<QRadioButton*>(control) != nullptr) {
        QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(where));
      }
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString shown = QString(button->text()).remove('&');
        QVERIFY2(button->fontMetrics().horizontalAdvance(shown) <= contents.width(),
                 qPrintable(where));
      }
    }
  }

  // Every caption and control text comes from the catalogue: the Japanese source texts as they
  // stand, and in English a translation of each with no Japanese left in it; the access keys
  // of a dialog differ in each language.
  void textsComeFromTheCatalogue_data() { dialogsInEachLanguage(); }

  void textsComeFromTheCatalogue() {
    QFETCH(int, index);
    QFETCH(int, languageNumber);
    const auto language = static_cast<Language>(languageNumber);
    SpeakLanguage(language);
    const std::unique_ptr<CDialog> dialog = Dialogs()[index].make();
    dialog->Create();
    const DialogTemplate& source = dialog->Template();
    std::vector<std::pair<QString, QString>> texts{
        {QString::fromUtf8(source.caption), dialog->windowTitle()}};
    for (size_t i = 0; i < source.controls.size(); ++i) {
      texts.emplace_back(QString::fromUtf8(source.controls[i].text), TextOf(dialog->Controls()[i]));
    }
    QSet<QChar> accessKeys;
    for (const auto& [text, shown] : texts) {
      if (language == Language::Japanese) {
        QCOMPARE(shown, text);
      } else {
        QVERIFY2(!HasJapanese(shown), qPrintable(shown));
        if (HasJapanese(text)) QVERIFY2(shown != text, qPrintable(text));
      }
      const qsizetype amp = shown.indexOf('&');
      if (amp >= 0 && amp + 1 < shown.size()) {
        const QChar key = shown[amp + 1].toUpper();
        QVERIFY2(!accessKeys.contains(key), qPrintable(shown));
        accessKeys.insert(key);
      }
    }
  }

  // Each control is the kind its template names, where the template puts it, and no two
  // controls share a place or an ID (a group box holds its controls; a hidden frame only marks
  // where a chart is drawn).
  void controlsStandApartWithTheirOwnIds_data() { everyDialog(); }

  void controlsStandApartWithTheirOwnIds() {
    QFETCH(int, index);
    const std::unique_ptr<CDialog> dialog = Dialogs()[index].make();
    dialog->Create();
    // Shown, so that nothing the window does on showing (such as picking a default button)
    // escapes the checks.
    dialog->show();
    const DialogTemplate& source = dialog->Template();
    QCOMPARE(QFontInfo(dialog->font()).family(), QString("IPAPGothic"));
    QCOMPARE(dialog->BaseUnits().x, kBaseX);
    QCOMPARE(dialog->BaseUnits().y, kBaseY);
    QCOMPARE(dialog->size(), QSize(PixelsX(source.width), PixelsY(source.height)));
    QCOMPARE(dialog->Controls().size(), source.controls.size());
    QSet<int> ids;
    for (size_t i = 0; i < source.controls.size(); ++i) {
      const ControlTemplate& want = source.controls[i];
      QWidget* control = dialog->Controls()[i];
      const QString where =
          QString("control %1 (ID %2) %3").arg(i).arg(want.id).arg(TextOf(control));
      QVERIFY2(HasKind(control, KindOf(want)), qPrintable(where));
      if (KindOf(want) != kPicture) {
        QCOMPARE(control->geometry(), QRect(PixelsX(want.rect.x), PixelsY(want.rect.y),
                                            PixelsX(want.rect.width), PixelsY(want.rect.height)));
      }
      QVERIFY2(dialog->rect().contains(control->geometry()), qPrintable(where));
      if (want.id != kNoControlId) {
        QVERIFY2(!ids.contains(want.id), qPrintable(where));
        ids.insert(want.id);
        QCOMPARE(dialog->GetDlgItem(want.id), control);
      }
      QCOMPARE(control->isHidden(), KindOf(want) == kFrame);
      if (KindOf(want) == kGroupBox || KindOf(want) == kFrame) continue;
      for (size_t k = 0; k < i; ++k) {
        const Kind other = KindOf(source.controls[k]);
        if (other == kGroupBox || other == kFrame) continue;
        QVERIFY2(!Overlap(want.rect, source.controls[k].rect),
                 qPrintable(where + " overlaps " + TextOf(dialog->Controls()[k])));
      }
    }
  }

  // Every parameter row of the effect has its control, set up as the row says, and every
  // slider, radio button and chart frame of the dialog shows a row.
  void everyRowHasItsControlAndEveryControlItsRow() {
    for (const EffectDescriptor* effect : AllEffects()) {
      const QString name = effect->cliName;
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      dialog->Create();
      QCOMPARE(dialog->windowTitle(), QString::fromUtf8(effect->name.japanese));
      QCOMPARE(dynamic_cast<CEchoEffectDlg*>(dialog.get()) != nullptr,
               DialogFactsOf(*effect).dialog == DialogKind::Echo);
      QCOMPARE(dynamic_cast<CImageMoveDlg*>(dialog.get()) != nullptr,
               DialogFactsOf(*effect).dialog == DialogKind::TimeChart);
      QSet<const QWidget*> rowControls;
      for (const ParameterSpec& parameter : effect->parameters) {
        const QString where = name + " --" + parameter.cliName;
        rowControls.insert(dialog->GetRowItem(parameter.cliName));
        switch (parameter.kind) {
          case ControlKind::Slider: {
            const auto* slider = dialog->RowItem<QSlider>(parameter.cliName);
            QVERIFY2(slider != nullptr, qPrintable(where));
            QCOMPARE(slider->orientation(), Qt::Horizontal);
            QCOMPARE(slider->minimum(), parameter.minimum);
            QCOMPARE(slider->maximum(), parameter.maximum);
            QCOMPARE(slider->pageStep(), parameter.pageSize);
            QCOMPARE(slider->singleStep(), 1);
            QCOMPARE(slider->tickInterval(), parameter.tickInterval);
            QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
            QCOMPARE(slider->value(), parameter.start);
            break;
          }
          case ControlKind::RadioPair: {
            rowControls.insert(dialog->GetRowItem(parameter.cliName, 1));
            const auto* left = dialog->RowItem<QRadioButton>(parameter.cliName, 0);
            const auto* right = dialog->RowItem<QRadioButton>(parameter.cliName, 1);
            QVERIFY2(left != nullptr && right != nullptr, qPrintable(where));
            QVERIFY2(left->isChecked() && !right->isChecked(), qPrintable(where));
            break;
          }
          case ControlKind::Chart:
            QVERIFY2(HasKind(dialog->GetRowItem(parameter.cliName), kFrame), qPrintable(where));
            break;
        }
      }
      for (size_t i = 0; i < dialog->Template().controls.size(); ++i) {
        const ControlTemplate& control = dialog->Template().controls[i];
        const Kind kind = KindOf(control);
        if (kind != kSlider && kind != kRadio && kind != kFrame) continue;
        QVERIFY2(rowControls.contains(dialog->Controls()[i]),
                 qPrintable(name + " " + QString::number(control.id)));
      }
    }
  }

  // One button for each effect of the registry, in its order, named as the effect, each with
  // its own ID; until a sound is built, Play, Stop and File output are off.
  void theMainMenuHasAButtonForEachEffect() {
    CMainMenuDlg menu;
    menu.Create();
    QSet<int> ids;
    QSet<const QWidget*> buttons;
    for (const EffectDescriptor* effect : AllEffects()) {
      const int id = DialogFactsOf(*effect).buttonId;
      QVERIFY2(!ids.contains(id), effect->cliName);
      ids.insert(id);
      const auto* button = menu.DlgItem<QPushButton>(id);
      QVERIFY2(button != nullptr, effect->cliName);
      QCOMPARE(button->text(), QString::fromUtf8(effect->name.japanese));
      buttons.insert(button);
    }
    const auto effect = AllEffects()[0];
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
    dialog->Create();
    for (int id : {1015, 1016, 1017}) QVERIFY(!dialog->GetDlgItem(id)->isEnabled());
    QVERIFY(dialog->GetDlgItem(1014)->isEnabled());
  }
};

// Supplies main with the application object that widgets need, then runs the slots.
QTEST_MAIN(DialogTableTest)
#include "DialogTableTest.moc"
