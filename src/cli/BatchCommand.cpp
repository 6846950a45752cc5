// The batch form of orbelle-render.
#include "cli/BatchCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/ProgressDisplay.h"
#include "cli/ProgressLine.h"
#include "cli/ProgressRelay.h"
#include "cli/RenderCommand.h"
#include "language/Language.h"
#include "render/CountParsing.h"
#include "render/RenderThreads.h"
#include "render/UsableCores.h"

namespace {

namespace fs = std::filesystem;

// The name is used in two spellings, alone with the folder as the next argument, or with "=" and
// the folder attached. IsBatchCommandLine and ParseBatch each test both, so a change to the name
// has to reach the "--output-dir=" literals and the length 13 in ParseBatch too.
constexpr char kOutputDirOption[] = "--output-dir";
constexpr unsigned kMaxJobs = 256;

// Filled once by ParseBatch and then only read; Start copies render for each source, so no source
// sees another's paths.
struct BatchRequest {
  RenderRequest render;  // the effect and its values; the paths are set per source
  std::string outputDir;
  std::vector<std::string> inputs;
  unsigned jobs = 0;  // 0: one per usable core
};

std::string NeedsFolder() {
  return InProgramLanguage("--output-dir にはフォルダーが必要です", "--output-dir needs a folder");
}

// Splits the batch options and the sources from the parameters, which the single form's
// parser then reads as it always does.
bool ParseBatch(const std::vector<std::string>& arguments, BatchRequest& request,
                std::string& error) {
  if (arguments.empty()) {
    error = InProgramLanguage(
        "使い方: orbelle-render 効果 --output-dir フォルダー [-j N] [--パラメーター 値]... "
        "入力.wav...",
        "Usage: orbelle-render EFFECT --output-dir DIR [-j N] [--PARAM VALUE]... INPUT.wav...");
    return false;
  }
  std::vector<std::string> single{arguments[0], "-", "-"};
  bool onlySources = false;
  bool haveFolder = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasNext = i + 1 < arguments.size();
    if (onlySources || argument.empty() || argument[0] != '-') {
      request.inputs.push_back(argument);
    } else if (argument == "--") {
      onlySources = true;
    } else if (argument == kOutputDirOption || argument.rfind("--output-dir=", 0) == 0) {
      if (argument == kOutputDirOption && !hasNext) {
        error = NeedsFolder();
        return false;
      }
      request.outputDir = argument == kOutputDirOption ? arguments[++i] : argument.substr(13);
      haveFolder = true;
    } else if (IsFlag(argument)) {
      single.push_back(argument);
    } else if (argument.rfind("-j", 0) == 0) {
      if (argument == "-j" && !hasNext) {
        error = InProgramLanguage("-j には同時に処理するファイルの数が必要です",
                                  "-j needs a number of files at once");
        return false;
      }
      const std::string text = argument == "-j" ? arguments[++i] : argument.substr(2);
      if (!ParseCount(text, kMaxJobs, request.jobs)) {
        error = InProgramLanguage("-j は 1..", "-j must be 1..") + std::to_string(kMaxJobs) +
                InProgramLanguage("、'", ", not '") + text +
                InProgramLanguage("' は使えません", "'");
        return false;
      }
    } else if (argument.rfind("--", 0) == 0) {
      single.push_back(argument);
      // Every parameter takes a value, given after '=' or as the next argument.
      if (argument.find('=') == std::string::npos && hasNext) single.push_back(arguments[++i]);
    } else {
      error = InProgramLanguage("使えない引数 '", "Unexpected argument '") + argument + "'";
      return false;
    }
  }
  if (!haveFolder || request.outputDir.empty()) {
    error = NeedsFolder();
    return false;
  }
  if (request.inputs.empty()) {
    error = InProgramLanguage("入力.wav がありません", "No INPUT.wav given");
    return false;
  }
  if (!ParseCommandLine(single, request.render, error)) return false;
  // A listing or help asked among the batch's options would leave nothing to render with.
  if (request.render.mode == RenderRequest::Mode::Render) return true;
  error = InProgramLanguage(
      "--help、--list、--list-presets、--version は --output-dir と一緒には使えません",
      "--help, --list, --list-presets and --version cannot be given with --output-dir");
  return false;
}

// DIR/<name>.wav (or the extension of the format --format names) for each source; two sources
// of the same name would overwrite each other.
bool OutputPaths(const BatchRequest& request, std::vector<std::string>& outputs,
                 std::string& error) {
  std::set<std::string> seen;
  const std::string extension =
      OutputExtension(request.render.outputFormat.value_or(OutputFormat::kWav));
  for (const std::string& input : request.inputs) {
    const fs::path output = fs::path(request.outputDir) / fs::path(input).stem().concat(extension);
    if (!seen.insert(output.string()).second) {
      error = InProgramLanguage("二つの入力が同じ ", "Two sources would both be written to ") +
              output.string() + InProgramLanguage(" に書き込まれてしまいます", "");
      return false;
    }
    outputs.push_back(output.string());
  }
  return true;
}

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The file a path leads to, links followed; none when nothing stands there yet.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Why output may not be written, when it is one of the batch's sources (by any name, through
// any link): a result written there would be read again as another source's samples.
std::string SourceClash(const BatchRequest& request, size_t index, const std::string& output,
                        const std::vector<std::optional<FileIdentity>>& sources) {
  const std::optional<FileIdentity> target = IdentityOf(output);
  if (!target) return {};
  if (sources[index] == target) {
    return "orbelle-render: " + output +
           InProgramLanguage(" は入力そのものなので置き換えません\n",
                             " is the source itself; not replaced\n");
  }
  for (size_t other = 0; other < sources.size(); ++other) {
    if (sources[other] != target) continue;
    return "orbelle-render: " + output + InProgramLanguage(" は入力 ", " is the source ") +
           request.inputs[other] +
           InProgramLanguage(" そのものなので置き換えません\n", " itself; not replaced\n");
  }
  return {};
}

constexpr std::string_view kProgramPrefix = "orbelle-render: ";

// A child's messages with its source's name after the program's, so that each note of a batch
// says which file it is about; a line that begins with the name already stays as it is.
std::string NamingTheSource(const std::string& text, const std::string& source) {
  std::string named;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    std::string_view line(text.data() + begin, end - begin);
    if (line.substr(0, kProgramPrefix.size()) == kProgramPrefix) {
      line.remove_prefix(kProgramPrefix.size());
      named += kProgramPrefix;
      if (line.substr(0, source.size()) != source) named += source + ": ";
    }
    named += line;
    named += '\n';
    begin = end + 1;
  }
  return named;
}

struct Running {
  size_t index;
  int messages;   // the read end of the child's standard error
  int positions;  // the read end of its progress relay, -1 once closed
  std::string text = {};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::optional<StreamPosition> position = {};
};

// Renders one source in a child process whose standard error is a pipe to us. The child ends
// with the batch, however the batch ends: its result is then whole or not there.
bool Start(const BatchRequest& request, size_t index, const std::string& output,
           unsigned threadsPerJob, std::map<pid_t, Running>& running) {
  int pipeEnds[2];
  int relayEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  if (pipe2(relayEnds, O_NONBLOCK) != 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return false;
  }
  std::fflush(nullptr);
  const pid_t batch = getpid();
  const pid_t child = fork();
  if (child < 0) {
    for (const int end : {pipeEnds[0], pipeEnds[1], relayEnds[0], relayEnds[1]}) close(end);
    return false;
  }
  if (child == 0) {
    // A batch that ended before the signal was asked for is seen as a new parent.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != batch) _exit(kExitRefused);
    close(pipeEnds[0]);
    close(relayEnds[0]);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    for (const auto& [pid, other] : running) {
      close(other.messages);
      if (other.positions >= 0) close(other.positions);
    }
    RenderRequest render = request.render;
    if (render.threads == 0) render.threads = threadsPerJob;
    render.inputPath = request.inputs[index];
    render.outputPath = output;
    const int status = RunRelayedRender(render, stderr, relayEnds[1]);
    std::fflush(stderr);
    _exit(status);
  }
  close(pipeEnds[1]);
  close(relayEnds[1]);
  running[child] = {.index = index, .messages = pipeEnds[0], .positions = relayEnds[0]};
  return true;
}

std::string OutcomeText(int waitStatus) {
  if (WIFEXITED(waitStatus)) return {};
  if (WIFSIGNALED(waitStatus)) {
    return InProgramLanguage("シグナル ", "Stopped by signal ") +
           std::to_string(WTERMSIG(waitStatus)) + " (" + strsignal(WTERMSIG(waitStatus)) + ")" +
           InProgramLanguage(" で止まりました", "");
  }
  return InProgramLanguage("止まりました", "Stopped");
}

// Reads the children's messages and positions until one has closed its messages' end; that
// child has finished. tick runs after every wake, and at least ten times a second.
std::pair<pid_t, int> AwaitOne(std::map<pid_t, Running>& running,
                               const std::function<void()>& tick) {
  constexpr int kTickMilliseconds = 100;
  while (true) {
    std::vector<pollfd> watched;
    std::vector<pid_t> owners;
    for (const auto& [pid, child] : running) {
      watched.push_back({child.messages, POLLIN, 0});
      owners.push_back(pid);
      if (child.positions >= 0) {
        watched.push_back({child.positions, POLLIN, 0});
        owners.push_back(pid);
      }
    }
    const int ready = poll(watched.data(), watched.size(), kTickMilliseconds);
    if (ready < 0 && errno != EINTR) return {-1, 0};
    for (size_t i = 0; ready > 0 && i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      Running& child = running[owners[i]];
      if (watched[i].fd == child.positions) {
        bool ended = false;
        if (const auto position = ReadRelayedPositions(child.positions, ended)) {
          child.position = position;
        }
        if (ended) {
          close(child.positions);
          child.positions = -1;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(child.messages, buffer, sizeof buffer);
      if (got > 0) {
        child.text.append(buffer, static_cast<size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      close(child.messages);
      if (child.positions >= 0) close(child.positions);
      int waitStatus = 0;
      while (waitpid(owners[i], &waitStatus, 0) < 0 && errno == EINTR) {
      }
      return {owners[i], waitStatus};
    }
    tick();
  }
}

// Creates the output folder where it is missing; "" when it is there, else why it cannot be.
// created gets the folders made, deepest last.
std::string UnusableFolderReason(const std::string& folder, std::vector<fs::path>& created) {
  std::error_code error;
  for (fs::path missing = fs::absolute(folder, error).lexically_normal();
       !missing.empty() && !fs::exists(fs::symlink_status(missing, error));
       missing = missing.parent_path()) {
    created.insert(created.begin(), missing);
    if (missing == missing.parent_path()) break;
  }
  fs::create_directories(folder, error);
  if (!error) {
    if (fs::is_directory(folder)) return {};
    return InProgramLanguage("フォルダーではありません", "Not a folder");
  }
  // mkdir does not follow a link, so a link to nothing would only be said to exist.
  std::error_code notALink;
  const fs::path leadsTo = fs::read_symlink(folder, notALink);
  if (!notALink && !fs::exists(folder, notALink)) {
    return InProgramLanguage("存在しない ", "It is a link to ") + leadsTo.string() +
           InProgramLanguage(" へのリンクです", ", which does not exist");
  }
  return error.message();
}

// A batch none of whose sources gave a result leaves no folder it made; one that holds
// anything else stays.
void RemoveEmptyFolders(const std::vector<fs::path>& created) {
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
    std::error_code ignored;
    if (fs::is_empty(*folder, ignored)) fs::remove(*folder, ignored);
  }
}

// --dry-run: each source and the result it would give, on standard output; the refusals that
// can be known before a render on standard error. Nothing is read, made or written.
int DryRun(const BatchRequest& request, const std::vector<std::string>& outputs,
           const std::vector<std::optional<FileIdentity>>& sources) {
  bool refused = false;
  for (size_t index = 0; index < outputs.size(); ++index) {
    if (const std::string clash = SourceClash(request, index, outputs[index], sources);
        !clash.empty()) {
      std::fputs(clash.c_str(), stderr);
      refused = true;
    } else {
      std::printf("%s -> %s\n", request.inputs[index].c_str(), outputs[index].c_str());
    }
  }
  std::fflush(stdout);
  return refused || std::ferror(stdout) != 0 ? kExitRefused : kExitRendered;
}

// The line under the finished ones: the progress of the source rendering longest, and how
// many are done.
class BatchProgress {
 public:
  BatchProgress(bool terminal, size_t count) : m_display(stderr, terminal), m_count(count) {}

  void Show(const std::map<pid_t, Running>& running, const std::vector<std::string>& inputs,
            size_t finished) {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_drawn < std::chrono::milliseconds(100)) return;
    const Running* longest = nullptr;
    for (const auto& [pid, child] : running) {
      if (child.position && (longest == nullptr || child.start < longest->start)) {
        longest = &child;
      }
    }
    if (longest == nullptr) return;
    const double elapsed = std::chrono::duration<double>(now - longest->start).count();
    m_display.Show("[" + std::to_string(finished) + "/" + std::to_string(m_count) +
                   InProgramLanguage(" 完了] ", " done] ") + inputs[longest->index] + ": " +
                   ProgressLineText(*longest->position, elapsed));
    m_drawn = now;
  }
  void Erase() { m_display.Erase(); }

 private:
  ProgressDisplay m_display;
  size_t m_count;
  std::chrono::steady_clock::time_point m_drawn;
};

std::string FailedCountText(size_t failed, size_t count) {
  char text[160];
  if (ProgramLanguage() == Language::Japanese) {
    std::snprintf(text, sizeof text, "%zu 個のファイルのうち %zu 個が失敗しました", count, failed);
  } else {
    std::snprintf(text, sizeof text, "%zu of %zu %s failed", failed, count,
                  count == 1 ? "file" : "files");
  }
  return text;
}

int RunBatch(const BatchRequest& request, bool onTerminal) {
  std::vector<std::string> outputs;
  std::string error;
  if (!OutputPaths(request, outputs, error)) {
    std::fprintf(stderr, "orbelle-render: %s\n", error.c_str());
    return kExitUsage;
  }
  const size_t count = request.inputs.size();
  // Taken before any result is written: a result must not replace a source still to be read.
  std::vector<std::optional<FileIdentity>> sources;
  for (const std::string& input : request.inputs) sources.push_back(IdentityOf(input));
  if (request.render.dryRun) return DryRun(request, outputs, sources);
  std::vector<fs::path> createdFolders;
  if (const std::string why = UnusableFolderReason(request.outputDir, createdFolders);
      !why.empty()) {
    std::fprintf(stderr,
                 InProgramLanguage("orbelle-render: %s を出力フォルダーとして使えません: %s\n",
                                   "orbelle-render: Cannot use %s as the output folder: %s\n"),
                 request.outputDir.c_str(), why.c_str());
    return kExitRefused;
  }
  const unsigned jobs = static_cast<unsigned>(
      std::min<size_t>(request.jobs != 0 ? request.jobs : UsableCores(), count));
  const unsigned threadsPerJob = std::max(1u, UsableCores() / jobs);
  const bool showProgress = request.render.showProgress || (onTerminal && !request.render.quiet);
  BatchProgress progress(onTerminal, count);
  std::map<pid_t, Running> running;
  size_t next = 0;
  size_t finished = 0;
  size_t failed = 0;
  auto report = [&](size_t index, bool ok, const std::string& text) {
    ++finished;
    if (!ok) ++failed;
    progress.Erase();
    std::fputs(text.c_str(), stderr);
    if (showProgress) {
      std::fprintf(
          stderr, "[%zu/%zu] %s %s %s\n", finished, count, request.inputs[index].c_str(),
          ok ? "->" : InProgramLanguage("失敗、", "failed,"),
          ok ? outputs[index].c_str() : InProgramLanguage("書き込みなし", "nothing written"));
    }
  };
  const auto tick = [&] {
    if (showProgress) progress.Show(running, request.inputs, finished);
  };
  while (finished < count) {
    while (running.size() < jobs && next < count) {
      const size_t index = next++;
      if (const std::string clash = SourceClash(request, index, outputs[index], sources);
          !clash.empty()) {
        report(index, false, clash);
      } else if (!Start(request, index, outputs[index], threadsPerJob, running)) {
        report(index, false,
               std::string(InProgramLanguage("orbelle-render: 処理を始められません: ",
                                             "orbelle-render: Cannot start a render: ")) +
                   std::strerror(errno) + "\n");
      }
    }
    if (running.empty()) continue;
    const auto [pid, waitStatus] = AwaitOne(running, tick);
    if (pid < 0) break;
    const Running done = running[pid];
    running.erase(pid);
    const std::string outcome = OutcomeText(waitStatus);
    const bool ok = outcome.empty() && WEXITSTATUS(waitStatus) == kExitRendered;
    report(done.index, ok,
           NamingTheSource(done.text, request.inputs[done.index]) +
               (outcome.empty() ? "" : request.inputs[done.index] + ": " + outcome + "\n"));
  }
  progress.Erase();
  if (failed == count) RemoveEmptyFolders(createdFolders);
  if (failed > 0) {
    std::fprintf(stderr, "orbelle-render: %s\n", FailedCountText(failed, count).c_str());
  }
  return failed == 0 && finished == count ? kExitRendered : kExitRefused;
}

}  // namespace

bool IsBatchCommandLine(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return argument == kOutputDirOption || argument.rfind("--output-dir=", 0) == 0;
  });
}

int RunBatchCommandLine(const std::vector<std::string>& arguments) {
  BatchRequest request;
  std::string error;
  if (!ParseBatch(arguments, request, error)) {
    std::fprintf(stderr, "orbelle-render: %s\n", error.c_str());
    return kExitUsage;
  }
  return RunBatch(request, isatty(STDERR_FILENO) != 0);
}
