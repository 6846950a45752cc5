// orbelle-view-bench: what the sound view costs the user-interface thread on 1-minute and
// 1-hour stereo results of 16 and 8 bits: the summary after Build (on one thread and on all)
// until the result's picture is drawn, the cursor's steps while playing (each step as the
// follow timer takes it, with the paints it causes; as elapsed time and as the thread's own
// processor time, which a loaded machine's preemptions leave out), a full redraw of the
// result's picture, the wheel's zoom steps from the whole result down to single frames and
// back and scroll steps at several zooms (each redrawing both rows), and the view's memory
// against the result's size. Offscreen; --scale both runs
// itself once at 1x and once at 2x.
//
// orbelle-view-bench [--seconds 60,3600] [--bits 16,8] [--scale 1|2|both] [--steps N]
//                    [--runs N]
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <QApplication>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/WaveBuffer.h"
#include "render/RenderThreads.h"
#include "render/UsableCores.h"
#include "soundview/GoniometerView.h"
#include "soundview/SoundViewWindow.h"
#include "soundview/TimeScale.h"
#include "soundview/WaveformView.h"

extern char** environ;

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kMinuteFrames = 60 * kRate;

struct Options {
  std::vector<unsigned> seconds = {60, 3600};
  std::vector<int> bits = {16, 8};
  std::string scale = "both";
  int steps = 100;
  int runs = 7;
};

std::vector<unsigned> NumberList(const char* text) {
  std::vector<unsigned> numbers;
  for (const char* at = text; *at != '\0';) {
    char* end = nullptr;
    numbers.push_back(static_cast<unsigned>(std::strtoul(at, &end, 10)));
    at = *end == ',' ? end + 1 : end;
    if (end == at && *at != '\0') break;
  }
  return numbers;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: orbelle-view-bench [--seconds 60,3600] [--bits 16,8] [--scale 1|2|both] "
               "[--steps N] [--runs N]\n");
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (k + 1 >= argc) Usage();
    const char* value = argv[++k];
    if (arg == "--seconds") {
      options.seconds = NumberList(value);
    } else if (arg == "--bits") {
      options.bits.clear();
      for (const unsigned bits : NumberList(value)) {
        if (bits != 8 && bits != 16) Usage();
        options.bits.push_back(static_cast<int>(bits));
      }
    } else if (arg == "--scale") {
      options.scale = value;
      if (options.scale != "1" && options.scale != "2" && options.scale != "both") Usage();
    } else if (arg == "--steps") {
      options.steps = std::max(1, std::atoi(value));
    } else if (arg == "--runs") {
      options.runs = std::max(1, std::atoi(value));
    } else {
      Usage();
    }
  }
  return options;
}

// This program again, at the scale factor given.
int RunAtScale(int argc, char** argv, const char* scale) {
  std::vector<char*> args;
  for (int k = 0; k < argc; ++k) {
    if (std::strcmp(argv[k], "--scale") == 0) {
      ++k;
      continue;
    }
    args.push_back(argv[k]);
  }
  args.push_back(const_cast<char*>("--scale"));
  args.push_back(const_cast<char*>(scale));
  args.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) {
    std::perror("orbelle-view-bench");
    return 1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A minute of music-like sound (a few tones a side and some noise, now and then at full
// scale), repeated to the length asked for; the minute's copies cost no sine calls.
void MakeResult(CWaveBuffer& wave, int bits, uint32_t frames) {
  wave.SetFormat(2, kRate, bits);
  wave.ResizeFrames(frames);
  std::mt19937 noise(2024);
  std::uniform_int_distribution<int> hiss(-600, 600);
  const double step = 2 * M_PI / kRate;
  const uint32_t pattern = std::min(frames, kMinuteFrames);
  for (uint32_t i = 0; i < pattern; ++i) {
    const double t = i * step;
    const double swell = 1.0 + 0.6 * std::sin(0.7 * t);
    const double left = swell * (9000 * std::sin(220 * t) + 6000 * std::sin(331 * t));
    const double right = swell * (8000 * std::sin(277 * t) + 7000 * std::sin(440 * t));
    wave.PutSample(i, std::clamp(static_cast<int32_t>(left) + hiss(noise), -32768, 32767), 1);
    wave.PutSample(i, std::clamp(static_cast<int32_t>(right) + hiss(noise), -32768, 32767), 2);
  }
  const size_t patternBytes = size_t{pattern} * wave.Format().blockAlign;
  for (size_t at = patternBytes; at < wave.ByteLength(); at += patternBytes) {
    std::memcpy(wave.Data() + at, wave.Data(), std::min(patternBytes, wave.ByteLength() - at));
  }
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// This thread's own processor time: what a step costs when no other process takes the core.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A notch of the wheel over the result row, with shift to scroll.
void TurnWheel(WaveformView& row, int notches, bool shift) {
  const QRect plot = row.PlotRect();
  const QPointF at(plot.left() + plot.width() * 0.7, plot.center().y());
  QWheelEvent event(at, row.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&row, &event);
}

struct Spread {
  double minimum;
  double median;
  double worst;
};

Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2], times.back()};
}

// Paints what the last steps asked for, as the event loop would, without running its timers.
void PaintPending(QWidget& window) {
  QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// Wraps every minute or so, so that the marks are drawn too.
WrapMarks SomeWraps(uint32_t frames) {
  WrapMarks marks;
  for (uint32_t frame = kRate / 3; frame < frames; frame += 61 * kRate) {
    marks.frames.push_back(frame);
    ++marks.count;
  }
  return marks;
}

void PrintRow(const char* what, const std::string& wave, const char* threads, const Spread& ms) {
  std::printf("%-30s %-18s %7s %9.2f %9.2f %9.2f\n", what, wave.c_str(), threads, ms.minimum,
              ms.median, ms.worst);
  std::fflush(stdout);
}

std::string NameOf(unsigned seconds, int bits) {
  const std::string length =
      seconds % 60 == 0 ? std::to_string(seconds / 60) + " min" : std::to_string(seconds) + " s";
  return length + " " + std::to_string(bits) + "-bit";
}

// Elapsed time and the thread's own processor time of each run of something.
struct Timings {
  std::vector<double> elapsed;
  std::vector<double> onCore;

  template <class Body>
  void Time(const Body& body) {
    const auto start = std::chrono::steady_clock::now();
    const double startOnCore = ThreadMilliseconds();
    body();
    onCore.push_back(ThreadMilliseconds() - startOnCore);
    elapsed.push_back(Milliseconds(start));
  }

  void Print(const std::string& what, const std::string& wave) const {
    PrintRow(what.c_str(), wave, "", SpreadOf(elapsed));
    PrintRow((what + ", on core").c_str(), wave, "", SpreadOf(onCore));
  }
};

// Each step as the user takes it: the wheel's event, then the paints of both rows.
bool MeasureZoomAndScroll(SoundViewWindow& view, const std::string& name) {
  WaveformView& row = *view.ResultView();
  TimeScale& scale = view.Scale();
  scale.Fit();
  PaintPending(view);
  Timings zooms;
  uint64_t steps = 0;
  const uint64_t drawsBefore = row.PictureDraws();
  for (const int notches : {1, -1}) {
    for (;;) {
      const uint64_t shown = scale.Shown();
      zooms.Time([&] {
        TurnWheel(row, notches, false);
        PaintPending(view);
      });
      // The notch past the last zoom changes nothing and draws nothing.
      if (scale.Shown() == shown) {
        zooms.elapsed.pop_back();
        zooms.onCore.pop_back();
        break;
      }
      ++steps;
    }
  }
  zooms.Print("zoom step", name);
  Timings scrolls;
  // Scrolled at a second, a minute and ten minutes shown, from the middle of the result on.
  for (const uint64_t seconds : {1u, 60u, 600u}) {
    const uint64_t shown = seconds * kRate;
    if (shown >= scale.Total()) continue;
    scale.CenterOn(scale.Total() / 2, scale.Total());
    scale.ZoomAround(static_cast<double>(shown) / static_cast<double>(scale.Shown()),
                     scale.Total() / 2, 0.5);
    PaintPending(view);
    for (int step = 0; step < 20; ++step) {
      scrolls.Time([&] {
        TurnWheel(row, step < 10 ? -1 : 1, true);
        PaintPending(view);
      });
      ++steps;
    }
  }
  if (!scrolls.elapsed.empty()) scrolls.Print("scroll step", name);
  if (row.PictureDraws() - drawsBefore < steps) {
    std::fprintf(stderr, "orbelle-view-bench: a zoom or scroll step did not redraw the rows\n");
    return false;
  }
  return true;
}

bool Measure(const Options& options, unsigned seconds, int bits) {
  CWaveBuffer result;
  MakeResult(result, bits, seconds * kRate);
  const std::string name = NameOf(seconds, bits);
  SoundViewWindow view(nullptr);
  view.ShowSource(result, {});
  view.show();
  QCoreApplication::processEvents();
  const WrapMarks wraps = SomeWraps(result.FrameCount());

  for (const unsigned threads : {1u, 0u}) {
    SetRenderThreads(threads);
    std::vector<double> summaries;
    std::vector<double> ready;
    for (int run = 0; run < options.runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      view.ShowResult(result, wraps);
      summaries.push_back(Milliseconds(start));
      view.ResultView()->repaint();
      ready.push_back(Milliseconds(start));
    }
    const std::string count = threads == 1 ? "1" : std::to_string(RenderThreads());
    PrintRow("summary", name, count.c_str(), SpreadOf(summaries));
    PrintRow("summary + picture", name, count.c_str(), SpreadOf(ready));
  }
  SetRenderThreads(0);

  uint32_t heard = 0;
  view.FollowPlayback([&heard] { return int64_t{heard}; });
  PaintPending(view);
  Timings steps;
  const uint32_t stride = std::max<uint32_t>(1, result.FrameCount() / options.steps);
  for (int step = 0; step < options.steps; ++step) {
    heard = std::min(result.FrameCount(), heard + stride);
    steps.Time([&] {
      view.FollowNow();
      PaintPending(view);
    });
  }
  steps.Print("cursor step", name);

  const uint64_t drawsBefore = view.ResultView()->PictureDraws();
  const int redrawRuns = std::max(options.runs, 20);
  Timings redraws;
  for (int run = 0; run < redrawRuns; ++run) {
    view.ResultView()->SetWraps(wraps.frames);
    redraws.Time([&] { PaintPending(view); });
  }
  redraws.Print("full redraw, playing", name);
  view.StopFollowing();
  if (view.ResultView()->PictureDraws() - drawsBefore != static_cast<uint64_t>(redrawRuns)) {
    std::fprintf(stderr, "orbelle-view-bench: the result's picture was not redrawn each time\n");
    return false;
  }
  if (!MeasureZoomAndScroll(view, name)) return false;

  // The kept pictures cost the same at any length, as does the window itself (the stereo
  // image's grid); the summaries grow with the length.
  const size_t pictures = view.SourceView()->MemoryBytes() + view.ResultView()->MemoryBytes() +
                          view.Goniometer()->MemoryBytes();
  const auto share = [&](size_t bytes) {
    return 100.0 * static_cast<double>(bytes) / static_cast<double>(result.ByteLength());
  };
  std::printf(
      "%-30s %-18s %7s %9.3f %% of %.1f MB (summaries and state %.3f %%, pictures %.2f MB; a "
      "source as long as the result)\n",
      "memory", name.c_str(), "", share(view.MemoryBytes()),
      static_cast<double>(result.ByteLength()) / 1e6, share(view.MemoryBytes() - pictures),
      static_cast<double>(pictures) / 1e6);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  if (options.scale == "both") {
    const int at1 = RunAtScale(argc, argv, "1");
    const int at2 = RunAtScale(argc, argv, "2");
    return at1 != 0 ? at1 : at2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", options.scale.c_str());
  QApplication application(argc, argv);
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("scale %s (device pixel ratio %.1f), usable cores %u, load average %.2f\n",
              options.scale.c_str(), QGuiApplication::primaryScreen()->devicePixelRatio(),
              UsableCores(), load[0]);
  std::printf("%-30s %-18s %7s %9s %9s %9s\n", "ms", "result", "threads", "min", "median", "worst");
  for (const unsigned seconds : options.seconds) {
    for (const int bits : options.bits) {
      if (!Measure(options, seconds, bits)) return 1;
    }
  }
  return 0;
}
