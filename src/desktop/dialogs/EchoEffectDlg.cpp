// Echo dialogs and their progress text.
#include "dialogs/EchoEffectDlg.h"

#include <QLabel>

#include "render/RenderContext.h"

namespace {

constexpr int kProgressText = 1047;

// Build handles no events while it renders, so each new text is painted at once.
class StaticProgressText : public ProgressText {
 public:
  explicit StaticProgressText(QLabel* label) : m_label(label) {}
  void SetText(const std::string& text) override {
    m_label->setText(QString::fromStdString(text));
    m_label->repaint();
  }

 private:
  QLabel* m_label;
};

}  // namespace

CEchoEffectDlg::CEchoEffectDlg(const EffectDescriptor& effect) : CEffectDlg(effect) {}

CEchoEffectDlg::~CEchoEffectDlg() = default;

bool CEchoEffectDlg::OnInitDialog() {
  m_progress = std::make_unique<StaticProgressText>(DlgItem<QLabel>(kProgressText));
  return CEffectDlg::OnInitDialog();
}

ProgressText* CEchoEffectDlg::Progress() { return m_progress.get(); }
