// The worker thread, the local event loop that waits for it, and the relays of its texts.
#include "dialogs/BackgroundRender.h"

#include <QEventLoop>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/Reporter.h"

namespace {

// Each text becomes an event for the calling thread, handled in the order the texts came.
class RelayedProgressText : public ProgressText {
 public:
  RelayedProgressText(QObject* receiver, ProgressText* target)
      : m_receiver(receiver), m_target(target) {}
  void SetText(const std::string& text) override {
    QMetaObject::invokeMethod(
        m_receiver, [target = m_target, text] { target->SetText(text); }, Qt::QueuedConnection);
  }

 private:
  QObject* m_receiver;
  ProgressText* m_target;
};

// A message box belongs to the user-interface thread: the worker's messages wait for it.
class HeldReports : public Reporter {
 public:
  void Report(const std::string& text) override { m_held.emplace_back(text, 0); }
  void ReportWithReason(const std::string& text, int systemError) override {
    m_held.emplace_back(text, systemError);
  }
  void PassOn(Reporter& reporter) const {
    for (const auto& [text, systemError] : m_held) {
      if (systemError == 0) {
        reporter.Report(text);
      } else {
        reporter.ReportWithReason(text, systemError);
      }
    }
  }

 private:
  std::vector<std::pair<std::string, int>> m_held;
};

}  // namespace

bool RenderInBackground(const std::function<bool(RenderContext&)>& render, ProgressText* progress,
                        Reporter& reporter) {
  QEventLoop loop;
  RelayedProgressText relay(&loop, progress);
  HeldReports held;
  RenderContext context{held, progress != nullptr ? &relay : nullptr};
  bool rendered = false;
  std::thread worker([&] {
    rendered = render(context);
    // Posted after every text, so the loop has handled them all when it ends.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  held.PassOn(reporter);
  return rendered;
}
