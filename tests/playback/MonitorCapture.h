// Records what the test server's null sink plays, through parec on its monitor, as 44100 Hz
// stereo 16-bit frames, counting frames as they arrive so that moments can be placed in it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr int kMonitorRate = 44100;

struct StereoFrame {
  int16_t left;
  int16_t right;
  bool operator==(const StereoFrame&) const = default;
};

class MonitorCapture {
 public:
  // Starts parec and waits until frames flow; Running() says whether that worked.
  MonitorCapture();
  ~MonitorCapture();
  MonitorCapture(const MonitorCapture&) = delete;
  MonitorCapture& operator=(const MonitorCapture&) = delete;

  bool Running() const { return m_pid > 0 && FramesReceived() > 0; }
  // Frames received so far: no frame played before this moment lies beyond this index.
  int64_t FramesReceived() const { return m_bytes.load() / sizeof(StereoFrame); }
  // Waits until the capture holds at least frames frames; false on timeout.
  bool WaitForFrames(int64_t frames, int timeoutMs) const;
  // Waits until the capture holds ms milliseconds more than it does now (two seconds longer
  // at most).
  void RecordFurther(int ms) const;
  // Ends parec and returns everything recorded.
  std::vector<StereoFrame> Finish();

 private:
  void ReadUntilEnd(int fd);

  pid_t m_pid = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::vector<uint8_t> m_recorded;
  std::atomic<int64_t> m_bytes{0};
};
