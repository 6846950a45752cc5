// Every dialog as its template describes it: caption, size, each control's kind, ID, text and
// rectangle, the sliders' set-up and the radio presets, in the dialogs' Japanese font.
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

namespace {

// Several kinds share one Qt class, and HasKind tells them apart: the two button kinds by
// isDefault, text and picture by whether the label has a pixmap. A line and a frame both pass as a
// plain QFrame; only the check for hidden controls separates them.
enum Kind { kButton, kDefaultButton, kRadio, kSlider, kText, kGroupBox, kLine, kPicture, kFrame };

// Position and size are in dialog units, except that a picture's width and height are already
// pixels. The text is the Japanese source text in UTF-8, with the & that marks an access key still
// in it.
struct ExpectedControl {
  Kind kind;
  int id;
  const char* text;
  int x, y, width, height;
};

// The page and tick values are compared with pageStep and tickInterval. The single step is 1 for
// every slider and so has no field.
struct ExpectedSlider {
  int id, minimum, maximum, page, tick, start;
};

// The controls must stand in the order of the dialog's Controls(), because the tests pair the two
// lists by index. Sliders and radio buttons are looked up by ID, so their order is free. The width
// and height are in dialog units.
struct ExpectedDialog {
  std::function<std::unique_ptr<CDialog>()> make;
  int templateId;
  const char* caption;
  int width, height;
  std::vector<ExpectedControl> controls;
  std::vector<ExpectedSlider> sliders;
  std::vector<int> checkedRadios;
  std::vector<int> uncheckedRadios;
};

// The ID of a control that is checked by its place in the list alone; no lookup through GetDlgItem
// is tried for it.
constexpr int kNone = -1;

// Gives a factory rather than a dialog, so building the table creates no widgets, and a test can
// choose the language before it calls make.
template <class Dialog>
std::function<std::unique_ptr<CDialog>()> Make() {
  return [] { return std::make_unique<Dialog>(); };
}

// The dialog the main menu would open for the effect.
std::function<std::unique_ptr<CDialog>()> MakeEffect(const char* cliName) {
  // The lambda keeps only the pointer, so cliName must outlive it, as a string literal does. The
  // result of FindEffect is dereferenced unchecked, so the name must be that of a registered
  // effect.
  return
      [cliName]() -> std::unique_ptr<CDialog> { return CreateEffectDialog(*FindEffect(cliName)); };
}

// The five frame buttons, Menu first, on the row at y.
std::vector<ExpectedControl> FrameRow(int y) {
  // Menu is listed first although it stands rightmost, since the list follows Controls() and not
  // the x positions. Wide-space cannot use this row: its texts and sliders come between Menu and
  // the other four buttons.
  return {{kButton, 2, "メニュー(&E)", 225, y, 50, 14},
          {kButton, 1014, "構築(&M)", 5, y, 50, 14},
          {kButton, 1015, "プレイ(P)", 60, y, 50, 14},
          {kButton, 1016, "ストップ(&S)", 115, y, 50, 14},
          {kButton, 1017, "ファイル出力(O)", 170, y, 50, 14}};
}

// The set-up of slider 1049 is checked separately, through kInputLevelSlider or the last entry of
// StreetEchoSliders. The block takes the rows from y = 10 to 48, so a dialog that uses it has its
// own controls below that.
std::vector<ExpectedControl> InputLevel() {
  return {{kText, kNone, "入力レベル (音が歪む場合は、入力レベルを下げてください)", 10, 10, 173, 8},
          {kSlider, 1049, "", 5, 20, 270, 20},
          {kText, kNone, "０", 10, 40, 8, 8},
          {kText, kNone, "１００％", 130, 40, 22, 8},
          {kText, kNone, "２００％", 255, 40, 22, 8}};
}

// Keeps the order of the parts, which becomes the expected order of Controls(); swapping two parts
// in a table entry makes the comparison by index fail.
std::vector<ExpectedControl> Join(std::initializer_list<std::vector<ExpectedControl>> parts) {
  std::vector<ExpectedControl> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// IDs run along each row and then on to the next, 1027 to 1046. Row 2, column 1 (both from 0), for
// example, is ID 1027 + 8 + 1 = 1036 at x = 85, y = 65 + 50 = 115.
std::vector<ExpectedControl> StreetEchoRows() {
  std::vector<ExpectedControl> rows;
  const int xs[] = {25, 85, 145, 205};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 4; ++column) {
      rows.push_back({kSlider, 1027 + 4 * row + column, "", xs[column], 65 + 25 * row, 60, 21});
    }
  }
  return rows;
}

// Each row of starts holds the four columns in ID order: level, delay, left to right, front to
// back. Row 1 (from 0) thus gives IDs 1031 to 1034 the starts 80, 20, 90 and 0. The formula for
// the IDs must stay the same as in StreetEchoRows.
std::vector<ExpectedSlider> StreetEchoSliders() {
  const int starts[5][4] = {
      {100, 10, 0, 90}, {80, 20, 90, 0}, {60, 30, -90, 0}, {40, 40, -90, -90}, {20, 50, 90, -90}};
  std::vector<ExpectedSlider> sliders;
  for (int row = 0; row < 5; ++row) {
    const int id = 1027 + 4 * row;
    sliders.push_back({id, 0, 200, 20, 20, starts[row][0]});
    sliders.push_back({id + 1, 0, 100, 10, 10, starts[row][1]});
    sliders.push_back({id + 2, -90, 90, 10, 10, starts[row][2]});
    sliders.push_back({id + 3, -90, 90, 10, 10, starts[row][3]});
  }
  sliders.push_back({1049, 0, 200, 10, 10, 100});
  return sliders;
}

// Goes with slider 1049 from InputLevel; its start of 100 is the middle of the range 0 to 200.
const ExpectedSlider kInputLevelSlider = {1049, 0, 200, 10, 10, 100};

// Built anew on each call. The data functions hand out only an index into this list, so its order
// must be the same on every call. Control IDs are unique only within one dialog: 1028 is a slider
// in the surround dialog and a radio button in phase-invert. The three lists that close an entry
// are the sliders, the radio buttons that start checked and those that start unchecked.
std::vector<ExpectedDialog> ExpectedDialogs() {
  return {
      {Make<CMainMenuDlg>(),
       102,
       "ORBELLE Ver1.01",
       231,
       229,
       {{kPicture, kNone, "", 25, 5, 320, 40},
        {kText, kNone, "※ ステレオ音声は一度モノラル変換された後、効果を加えます。", 25, 35, 186,
         8},
        {kButton, 1000, "ワイドスペース", 5, 50, 55, 14},
        {kButton, 1001, "音程分離", 60, 50, 55, 14},
        {kButton, 1002, "3D音像移動", 115, 50, 55, 14},
        {kButton, 1003, "音像回転", 170, 50, 55, 14},
        {kLine, kNone, "", 0, 70, 230, 1},
        {kPicture, kNone, "", 25, 75, 320, 40},
        {kText, kNone, "※ モノラル音声には効果はありません.。", 65, 105, 118, 8},
        {kButton, 1004, "パワーアップ ステレオ", 5, 120, 110, 14},
        {kButton, 1005, "サラウンド", 115, 120, 110, 14},
        {kLine, kNone, "", 0, 140, 230, 1},
        {kPicture, kNone, "", 25, 145, 320, 40},
        {kButton, 1006, "ホールエコー", 5, 180, 55, 14},
        {kButton, 1007, "街路エコー", 60, 180, 55, 14},
        {kButton, 1008, "コーラス", 115, 180, 55, 14},
        {kButton, 1009, "片側位相反転", 170, 180, 55, 14},
        {kLine, kNone, "", 0, 200, 229, 1},
        {kButton, 2, "終了(&X)", 175, 210, 50, 14},
        {kButton, 1048, "ヘルプ(&H)", 120, 210, 50, 14}},
       {},
       {},
       {}},
      {Make<CAboutDlg>(),
       100,
       "ﾊﾞｰｼﾞｮﾝ情報 ZELMO100",
       217,
       55,
       {{kPicture, kNone, "", 11, 17, 32, 32},
        {kText, kNone, "ZELMO100 Version 1.01", 40, 10, 119, 8},
        {kDefaultButton, 1, "OK", 178, 7, 32, 14}},
       {},
       {},
       {}},
      {MakeEffect("wide-space"),
       132,
       "ワイドスペース",
       283,
       69,
       {{kButton, 2, "メニュー(&E)", 225, 45, 50, 14},
        {kText, kNone, "左ワイドボリューム", 40, 10, 55, 8},
        {kText, kNone, "右ワイドボリューム", 185, 10, 55, 8},
        {kSlider, 1012, "", 5, 20, 125, 20},
        {kSlider, 1013, "", 150, 20, 125, 20},
        {kButton, 1014, "構築(&M)", 5, 45, 50, 14},
        {kButton, 1015, "プレイ(P)", 60, 45, 50, 14},
        {kButton, 1016, "ストップ(&S)", 115, 45, 50, 14},
        {kButton, 1017, "ファイル出力(O)", 170, 45, 50, 14}},
       {{1012, 0, 60, 10, 10, 30}, {1013, 0, 60, 10, 10, 30}},
       {},
       {}},
      {MakeEffect("pitch-split"),
       133,
       "音程分離",
       283,
       55,
       Join({FrameRow(30),
             {{kRadio, 1018, "低音 ←  → 高音", 50, 10, 66, 10},
              {kRadio, 1019, "高音 ←  → 低音 ", 155, 10, 69, 10}}}),
       {},
       {1018},
       {1019}},
      {MakeEffect("image-move"),
       134,
       "3D音像移動",
       283,
       159,
       Join({FrameRow(135),
             {{kText, kNone, "左右タイムチャート", 5, 10, 60, 9},
              {kText, kNone, "前後タイムチャート", 145, 10, 60, 8},
              {kFrame, 1019, "", 25, 30, 95, 85},
              {kFrame, 1020, "", 165, 30, 95, 85},
              {kText, kNone, "左", 10, 30, 10, 9},
              {kText, kNone, "右", 125, 30, 10, 9},
              {kText, kNone, "前", 165, 20, 10, 9},
              {kText, kNone, "後", 165, 120, 10, 9},
              {kText, kNone, "↓", 10, 45, 10, 9},
              {kText, kNone, "→", 180, 20, 10, 9}}}),
       {},
       {},
       {}},
      {MakeEffect("image-rotate"),
       135,
       "音像回転",
       283,
       93,
       Join({FrameRow(70),
             {{kText, kNone, "回転方向", 10, 10, 28, 8},
              {kText, kNone, "回転開始角度", 55, 10, 42, 8},
              {kText, kNone, "回転速度", 165, 10, 28, 8},
              {kRadio, 1021, "左", 15, 25, 23, 10},
              {kRadio, 1022, "右", 15, 40, 23, 10},
              {kSlider, 1023, "", 55, 30, 100, 22},
              {kSlider, 1024, "", 165, 30, 100, 22}}}),
       {{1024, 10, 100, 10, 10, 50}, {1023, -180, 180, 45, 45, 0}},
       {1021},
       {1022}},
      {MakeEffect("power-stereo"),
       136,
       "パワーアップ ステレオ",
       283,
       95,
       Join({FrameRow(70),
             {{kText, kNone, "パワーアップボリューム", 10, 10, 70, 8},
              {kSlider, 1024, "", 10, 40, 260, 25},
              {kText, kNone,
               "注) 出力された音声が歪むのをさけるため、パワーアップボリュームを上げると自動的に"
               "レベルを下げます。そのため音が少し小さくなります。",
               10, 20, 260, 20}}}),
       {{1024, 0, 60, 10, 10, 30}},
       {},
       {}},
      {MakeEffect("surround"),
       137,
       "サラウンド",
       283,
       205,
       Join({FrameRow(185),
             {{kGroupBox, kNone, "左リア", 5, 50, 130, 125},
              {kGroupBox, kNone, "右リア", 145, 50, 130, 125},
              {kText, kNone, "レベル", 10, 65, 20, 8},
              {kText, kNone, "立体感", 10, 100, 22, 8},
              {kText, kNone, "ディレイ", 10, 135, 24, 8},
              {kSlider, 1025, "", 15, 75, 110, 21},
              {kSlider, 1026, "", 15, 110, 110, 21},
              {kSlider, 1027, "", 15, 145, 110, 21},
              {kText, kNone, "レベル", 150, 65, 20, 8},
              {kText, kNone, "立体感", 150, 100, 22, 8},
              {kText, kNone, "ディレイ", 150, 135, 24, 8},
              {kSlider, 1028, "", 155, 75, 110, 21},
              {kSlider, 1029, "", 155, 110, 110, 21},
              {kSlider, 1030, "", 155, 145, 110, 21}},
             InputLevel()}),
       {{1026, 0, 60, 10, 10, 30},
        {1027, 0, 100, 10, 10, 40},
        {1025, 0, 200, 20, 20, 40},
        {1029, 0, 60, 10, 10, 30},
        {1030, 0, 100, 10, 10, 80},
        {1028, 0, 200, 20, 20, 40},
        kInputLevelSlider},
       {},
       {}},
      {MakeEffect("hall-echo"),
       138,
       "ホールエコー",
       283,
       115,
       Join({FrameRow(95),
             {{kText, kNone, "残響レベル", 10, 55, 34, 8},
              {kText, kNone, "残響時間", 100, 55, 28, 8},
              {kText, kNone, "立体感", 190, 55, 22, 8},
              {kSlider, 1026, "", 5, 65, 90, 20},
              {kSlider, 1027, "", 95, 65, 90, 20},
              {kSlider, 1028, "", 185, 65, 90, 20},
              {kText, 1047, "", 245, 85, 28, 8}},
             InputLevel()}),
       {{1028, 0, 180, 18, 18, 90},
        {1026, 0, 100, 10, 10, 50},
        {1027, 0, 50, 5, 5, 20},
        kInputLevelSlider},
       {},
       {}},
      {MakeEffect("street-echo"),
       139,
       "街路エコー",
       283,
       225,
       Join({FrameRow(205),
             {{kText, kNone, "１", 5, 70, 10, 10},
              {kText, kNone, "2", 5, 95, 10, 10},
              {kText, kNone, "3", 5, 120, 10, 10},
              {kText, kNone, "4", 5, 145, 10, 10},
              {kText, kNone, "5", 5, 170, 10, 10},
              {kText, kNone, "レベル", 45, 50, 20, 8},
              {kText, kNone, "ディレイ", 100, 50, 24, 8},
              {kText, kNone, "左←→右", 160, 50, 28, 8},
              {kText, kNone, "前←→後", 220, 50, 28, 8}},
             StreetEchoRows(),
             {{kText, 1047, "", 245, 190, 28, 8}},
             InputLevel()}),
       StreetEchoSliders(),
       {},
       {}},
      {MakeEffect("phase-invert"),
       140,
       "片側位相反転",
       283,
       55,
       Join({FrameRow(30),
             {{kRadio, 1028, "左側を反転", 70, 10, 49, 10},
              {kRadio, 1029, "右側を反転", 150, 10, 49, 10}}}),
       {},
       {1028},
       {1029}},
      {MakeEffect("chorus"),
       141,
       "コーラス",
       283,
       125,
       Join({FrameRow(100),
             {{kText, kNone, "ディレイ", 70, 55, 24, 8},
              {kText, kNone, "強度", 135, 55, 15, 8},
              {kText, kNone, "レベル", 10, 55, 20, 8},
              {kText, kNone, "立体感", 200, 55, 22, 8},
              {kSlider, 1026, "", 5, 70, 65, 21},
              {kSlider, 1028, "", 70, 70, 65, 21},
              {kSlider, 1029, "", 135, 70, 65, 21},
              {kSlider, 1030, "", 200, 70, 65, 21}},
             InputLevel()}),
       {{1030, 0, 200, 20, 20, 60},
        {1028, 0, 100, 10, 10, 20},
        {1029, 0, 100, 10, 10, 20},
        {1026, 0, 200, 20, 20, 40},
        kInputLevelSlider},
       {},
       {}},
  };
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

// Origin and size are each rounded on their own; the size is not the distance between two rounded
// edges, which could differ by a pixel.
QRect ExpectedGeometry(const ExpectedControl& control) {
  const QPoint origin(PixelsX(control.x), PixelsY(control.y));
  // Only the place of a picture is scaled. The one at 25, 5 in the main menu starts at pixel 44, 8
  // and keeps its 320 by 40 pixels.
  if (control.kind == kPicture) return {origin, QSize(control.width, control.height)};
  return {origin, QSize(PixelsX(control.width), PixelsY(control.height))};
}

}  // namespace

// Qt Test runs each private slot as a test, once for every row its _data function adds. A row
// carries an index into ExpectedDialogs, from which the test makes a fresh dialog, calls Create on
// it and compares it. The last test takes its cases from the effect registry instead, so it also
// reaches effects that have no table entry.
class DialogTableTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpGuiTests(); }

  // Runs after every row, even one that a failed check left early, so an English row cannot pass
  // its language on to the tests that expect the Japanese texts without choosing a language.
  void cleanup() { SpeakLanguage(Language::Japanese); }

  // Every dialog in both languages.
  void dialogsInEachLanguage() {
    QTest::addColumn<int>("index");
    // The language travels as an int and is cast back by the tests; the column names and types
    // here must match their QFETCH lines.
    QTest::addColumn<int>("languageNumber");
    const std::vector<ExpectedDialog> dialogs = ExpectedDialogs();
    for (const auto& [language, name] :
         {std::pair{Language::Japanese, "ja"}, std::pair{Language::English, "en"}}) {
      for (size_t i = 0; i < dialogs.size(); ++i) {
        // A row is named after the template and the language, such as "102 en", so a failure shows
        // both; the twelve dialogs give 24 rows.
        QTest::newRow(qPrintable(QString("%1 %2").arg(dialogs[i].templateId).arg(name)))
            << static_cast<int>(i) << static_cast<int>(language);
      }
    }
  }

  // What the font needs fits every control's rectangle: no text is cut off or wrapped away.
  void everyTextFitsItsControl_data() { dialogsInEachLanguage(); }

  void everyTextFitsItsControl() {
    QFETCH(int, index);
    QFETCH(int, languageNumber);
    const auto language = static_cast<Language>(languageNumber);
    // Chosen before the dialog is made, so that it is built with the texts of this language.
    SpeakLanguage(language);
    const std::unique_ptr<CDialog> dialog = ExpectedDialogs()[index].make();
    dialog->Create();
    dialog->show();
    for (QWidget* control : dialog->Controls()) {
      const QString where = TextOf(control);
      if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull()) {
        const QRect inside = label->contentsRect();
        // Wraps the text at the label's real inner width, with 1000 pixels of height as ample
        // room, so that the result shows how tall the wrapped text would be.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 1000),
                                                               Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= inside.height(), qPrintable(where));
        // Wrapping breaks only between words, so a single word wider than the label shows up here
        // and not in the height.
        QVERIFY2(needed.width() <= inside.width(), qPrintable(where));
      }
      if (qobject_cast<QRadioButton*>(control) != nullptr) {
        // The size hint covers the round indicator and its gap as well as the text, which the
        // width of the text alone would miss.
        QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(where));
      }
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The style says what its frame and margins leave for the text, so the check holds for
        // whichever style is in use.
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The & that marks an access key is not drawn and must not add to the width.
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
    const ExpectedDialog expected = ExpectedDialogs()[index];
    const std::unique_ptr<CDialog> dialog = expected.make();
    dialog->Create();
    // The caption goes first in the same list, so it passes through the same checks as the control
    // texts.
    std::vector<std::pair<QString, QString>> texts{
        {QString::fromUtf8(expected.caption), dialog->windowTitle()}};
    for (size_t i = 0; i < expected.controls.size(); ++i) {
      // Pairs the source text with the shown one by index, so the table has to keep the order of
      // Controls() here too.
      texts.emplace_back(QString::fromUtf8(expected.controls[i].text),
                         TextOf(dialog->Controls()[i]));
    }
    // Made afresh for each row, so keys must differ within one dialog in one language; two dialogs
    // may share a key.
    QSet<QChar> accessKeys;
    for (const auto& [source, shown] : texts) {
      if (language == Language::Japanese) {
        QCOMPARE(shown, source);
      } else {
        QVERIFY2(!HasJapanese(shown), qPrintable(shown));
        // Texts without Japanese, such as "OK" or "2", may stay the same in English.
        if (HasJapanese(source)) QVERIFY2(shown != source, qPrintable(source));
      }
      const qsizetype amp = shown.indexOf('&');
      // An & at the very end marks nothing. In "メニュー(&E)" the key is E, while "プレイ(P)" has no &
      // and so adds no key.
      if (amp >= 0 && amp + 1 < shown.size()) {
        // Access keys ignore case, so &e and &E have to count as the same key.
        const QChar key = shown[amp + 1].toUpper();
        QVERIFY2(!accessKeys.contains(key), qPrintable(shown));
        accessKeys.insert(key);
      }
    }
  }

  void dialogsAreBuiltAsTheirTemplatesSay_data() {
    // One row for each dialog, without a language: the expected texts are the Japanese ones.
    QTest::addColumn<int>("index");
    const std::vector<ExpectedDialog> dialogs = ExpectedDialogs();
    for (size_t i = 0; i < dialogs.size(); ++i) {
      QTest::newRow(qPrintable(QString::number(dialogs[i].templateId))) << static_cast<int>(i);
    }
  }

  void dialogsAreBuiltAsTheirTemplatesSay() {
    QFETCH(int, index);
    const ExpectedDialog expected = ExpectedDialogs()[index];
    const std::unique_ptr<CDialog> dialog = expected.make();
    dialog->Create();
    // Shown, so that nothing the window does on showing (such as picking a default button)
    // escapes the checks.
    dialog->show();
    QCOMPARE(dialog->Template().id, expected.templateId);
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8(expected.caption));
    // QFontInfo reports the font really in use, whereas the dialog's font() would name the
    // requested one even when another had been substituted for it.
    QCOMPARE(QFontInfo(dialog->font()).family(), QString("IPAPGothic"));
    QCOMPARE(dialog->BaseUnits().x, kBaseX);
    QCOMPARE(dialog->BaseUnits().y, kBaseY);
    QCOMPARE(dialog->size(), QSize(PixelsX(expected.width), PixelsY(expected.height)));

    // A failed QCOMPARE leaves the test, so the loop below can index both lists without running
    // past the shorter one.
    QCOMPARE(dialog->Controls().size(), expected.controls.size());
    for (size_t i = 0; i < expected.controls.size(); ++i) {
      const ExpectedControl& want = expected.controls[i];
      QWidget* control = dialog->Controls()[i];
      const QString where = QString("control %1 (ID %2)").arg(i).arg(want.id);
      QVERIFY2(HasKind(control, want.kind), qPrintable(where));
      QCOMPARE(TextOf(control), QString::fromUtf8(want.text));
      QCOMPARE(control->geometry(), ExpectedGeometry(want));
      // The lookup by ID must lead to the very widget at this place in the list, not merely to one
      // of the same kind.
      if (want.id != kNone) QCOMPARE(dialog->GetDlgItem(want.id), control);
      // The only hidden controls are the two frames of the image-move dialog; everything else,
      // lines included, must be visible.
      QCOMPARE(control->isHidden(), want.kind == kFrame);
      // Play, Stop and the file output start disabled in a new dialog, while the build button 1014
      // and all other controls start enabled.
      const bool startsDisabled = want.id == 1015 || want.id == 1016 || want.id == 1017;
      QCOMPARE(control->isEnabled(), !(startsDisabled && want.kind == kButton));
    }

    for (const ExpectedSlider& want : expected.sliders) {
      const auto* slider = dialog->DlgItem<QSlider>(want.id);
      // Also fails when the ID belongs to something other than a slider, and stops the test before
      // the pointer is used.
      QVERIFY2(slider != nullptr, qPrintable(QString::number(want.id)));
      QCOMPARE(slider->orientation(), Qt::Horizontal);
      QCOMPARE(slider->minimum(), want.minimum);
      QCOMPARE(slider->maximum(), want.maximum);
      QCOMPARE(slider->pageStep(), want.page);
      QCOMPARE(slider->singleStep(), 1);
      QCOMPARE(slider->tickInterval(), want.tick);
      QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
      QCOMPARE(slider->value(), want.start);
    }
    // Both buttons of a pair are checked, so a preset that marks neither or the wrong one fails;
    // in pitch-split, 1018 must be on and 1019 off.
    for (int id : expected.checkedRadios) QVERIFY(dialog->DlgItem<QRadioButton>(id)->isChecked());
    for (int id : expected.uncheckedRadios) {
      QVERIFY(!dialog->DlgItem<QRadioButton>(id)->isChecked());
    }
  }

  // What a new effect must bring along: a template under its descriptor's number that holds a
  // control of the right kind for each of its parameters, and the dialog class of its kind.
  void everyEffectOpensOnItsTemplateWithItsControls() {
    for (const EffectDescriptor* effect : AllEffects()) {
      const QString name = effect->cliName;
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      dialog->Create();
      QCOMPARE(dialog->Template().id, effect->templateId);
      QCOMPARE(dialog->windowTitle(), QString::fromUtf8(effect->caption));
      // Works both ways: an echo effect must get this class, and no other effect may. The time
      // chart below is tested in the same manner.
      QCOMPARE(dynamic_cast<CEchoEffectDlg*>(dialog.get()) != nullptr,
               effect->dialog == DialogKind::Echo);
      QCOMPARE(dynamic_cast<CImageMoveDlg*>(dialog.get()) != nullptr,
               effect->dialog == DialogKind::TimeChart);
      for (const ParameterSpec& parameter : effect->parameters) {
        const QString where = name + " --" + parameter.cliName;
        switch (parameter.kind) {
          case ControlKind::Slider:
            QVERIFY2(dialog->DlgItem<QSlider>(parameter.controlId), qPrintable(where));
            break;
          case ControlKind::RadioPair:
            QVERIFY2(dialog->DlgItem<QRadioButton>(parameter.controlId), qPrintable(where));
            // A radio pair is one parameter with two controls, so the template must hold both IDs.
            QVERIFY2(dialog->DlgItem<QRadioButton>(parameter.secondControlId), qPrintable(where));
            break;
          case ControlKind::Chart:
            // The template holds only a plain frame for a chart, so the chart is looked for as
            // kFrame; a missing control fails here too, as HasKind refuses null.
            QVERIFY2(HasKind(dialog->GetDlgItem(parameter.controlId), kFrame), qPrintable(where));
            break;
        }
      }
    }
  }
};

// Supplies main with the application object that widgets need, then runs the slots.
QTEST_MAIN(DialogTableTest)
#include "DialogTableTest.moc"
