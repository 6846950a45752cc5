// Font substitution for the templates' Japanese face name.
#include "platform/DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/DialogTemplate.h"

namespace {

// fontconfig maps neither name to anything Japanese, so Japanese would show only through
// fallback glyphs of another family; these faces carry every glyph the dialogs use.
const QStringList kJapaneseGothicFaces = {"IPAPGothic", "IPA Pゴシック", "IPAGothic",
                                          "Noto Sans CJK JP"};

}  // namespace

void InstallFontSubstitutes() {
  for (const char* name : {"ＭＳ Ｐゴシック", "MS PGothic"}) {
    QFont::insertSubstitutions(QString::fromUtf8(name), kJapaneseGothicFaces);
  }
}

QFont TemplateFont(const DialogTemplate& dialogTemplate) {
  QFont font(QString::fromUtf8(dialogTemplate.fontName));
  font.setPointSize(dialogTemplate.fontPointSize);
  return font;
}
