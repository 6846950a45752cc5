// Watches for the teardown race that CMakeLists.txt describes: these definitions, exported by
// the program, stand in front of libpulse's own for every library it loads, note who holds the
// mainloop's lock and whether its thread runs, and pass each call on.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <string>

extern "C" {
struct pa_threaded_mainloop;
struct pa_context;
}

namespace {

template <typename Function>
Function* Libpulse(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using LoopCall = void(pa_threaded_mainloop*);

std::atomic<pa_threaded_mainloop*> g_runningLoop{nullptr};
thread_local int t_locksHeld = 0;

void Report(const char* call) {
  const std::string line = std::string(ORBELLE_TEARDOWN_RACE_MARK) + " " + call +
                           " outside the mainloop's thread without its lock\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

extern "C" {

int pa_threaded_mainloop_start(pa_threaded_mainloop* loop) {
  static auto* start = Libpulse<int(pa_threaded_mainloop*)>("pa_threaded_mainloop_start");
  const int result = start(loop);
  if (result == 0) g_runningLoop = loop;
  return result;
}

void pa_threaded_mainloop_stop(pa_threaded_mainloop* loop) {
  static auto* stop = Libpulse<LoopCall>("pa_threaded_mainloop_stop");
  stop(loop);
  g_runningLoop.compare_exchange_strong(loop, nullptr);
}

void pa_threaded_mainloop_lock(pa_threaded_mainloop* loop) {
  static auto* lock = Libpulse<LoopCall>("pa_threaded_mainloop_lock");
  lock(loop);
  ++t_locksHeld;
}

void pa_threaded_mainloop_unlock(pa_threaded_mainloop* loop) {
  static auto* unlock = Libpulse<LoopCall>("pa_threaded_mainloop_unlock");
  --t_locksHeld;
  unlock(loop);
}

void pa_context_disconnect(pa_context* context) {
  static auto* inThread = Libpulse<int(pa_threaded_mainloop*)>("pa_threaded_mainloop_in_thread");
  static auto* disconnect = Libpulse<void(pa_context*)>("pa_context_disconnect");
  pa_threaded_mainloop* loop = g_runningLoop;
  if (loop != nullptr && t_locksHeld == 0 && inThread(loop) == 0) Report("pa_context_disconnect");
  disconnect(context);
}
}
