// The progress of one render, shown while it runs: its line redrawn ten times a second at
// most, on a thread of its own, so that the render never waits for the terminal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/ProgressDisplay.h"
#include "render/RenderContext.h"

class LiveProgress : public ProgressText {
 public:
  LiveProgress(std::FILE* stream, bool terminal);
  // Ends the line: a terminal's is taken away, another stream gets the last state.
  ~LiveProgress() override;
  LiveProgress(const LiveProgress&) = delete;
  LiveProgress& operator=(const LiveProgress&) = delete;

  void SetText(const std::string&) override {}
  void SetPosition(const StreamPosition& position) override;
  // Runs write (a message) with the line out of its way.
  template <typename Write>
  void Around(Write write) {
    const std::lock_guard lock(m_mutex);
    m_display.Erase();
    write();
  }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw();
  void Tick();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_ending = false;
  bool m_terminal;
  ProgressDisplay m_display;
  const Clock::time_point m_start = Clock::now();
  StreamPosition m_position;
  bool m_positioned = false;
  std::thread m_ticker;
};
