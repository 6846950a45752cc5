// The live progress line of one render.
#include "cli/LiveProgress.h"

#include "cli/ProgressLine.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

LiveProgress::LiveProgress(std::FILE* stream, bool terminal)
    : m_terminal(terminal), m_display(stream, terminal), m_ticker([this] { Tick(); }) {}

LiveProgress::~LiveProgress() {
  {
    const std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_wake.notify_one();
  m_ticker.join();
  if (m_terminal) {
    m_display.Erase();
  } else if (m_positioned) {
    Draw();
  }
}

void LiveProgress::SetPosition(const StreamPosition& position) {
  const std::lock_guard lock(m_mutex);
  m_position = position;
  m_positioned = true;
}

void LiveProgress::Draw() {
  m_display.Show(ProgressLineText(m_position, Seconds(Clock::now() - m_start)));
}

// The first line comes a tenth of a second in, so that a short render shows none.
void LiveProgress::Tick() {
  std::unique_lock lock(m_mutex);
  while (!m_wake.wait_for(lock, kRedrawInterval, [this] { return m_ending; })) {
    if (m_positioned) Draw();
  }
}
