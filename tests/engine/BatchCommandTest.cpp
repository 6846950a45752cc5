// orbelle-render's batch form: every source rendered as a single run would render it, several
// at once; a failing source fails the batch but not the others; usage errors write nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "audio/WaveFile.h"

namespace {

// Runs the built renderer on a folder of generated waves and judges it by exit status, printed
// text and the files left behind. The fixture saves ten sources before each test, and the tests
// rely on their order and names: sources[i] is source<i>.wav, and its format follows from i % 5.
// Output of parallel jobs comes in no fixed order, so it is compared as a multiset of lines, in
// which a line printed twice counts twice.
std::multiset<std::string> Lines(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.insert(line);
  return lines;
}

class BatchCommandTest : public ::testing::Test {
 protected:
  // Ten sources of every format, each with its own signal and length.
  void SetUp() override {
    const struct {
      int channels;
      int bits;
      uint32_t rate;
    } shapes[] = {{1, 8, 8000}, {2, 8, 11025}, {1, 16, 22050}, {2, 16, 8000}, {2, 16, 44100}};
    for (int i = 0; i < 10; ++i) {
      const auto& shape = shapes[i % 5];
      std::vector<int32_t> samples(static_cast<size_t>(shape.channels) * (700 + 97 * i));
      uint32_t noise = 777u + static_cast<uint32_t>(i);
      for (int32_t& sample : samples) {
        noise = noise * 1103515245u + 12345u;
        sample = static_cast<int32_t>((noise >> 9) % 50000) - 25000;
      }
      CWaveBuffer wave;
      FillWave(wave, shape.channels, shape.rate, shape.bits, samples);
      RecordingReporter reporter;
      const std::string path = folder.Path("source" + std::to_string(i) + ".wav");
      ASSERT_TRUE(SaveWave(wave, path, reporter));
      sources.push_back(path);
    }
  }

  // In English, the language these texts are checked in.
  int Run(const std::string& arguments) {
    return RunCommand("env LANGUAGE=en " + std::string(ORBELLE_RENDER_PATH) + " " + arguments,
                      output);
  }

  std::string Sources() const {
    std::string list;
    for (const std::string& source : sources) list += " " + ShellQuote(source);
    return list;
  }

  // Every file a test makes lies under this folder, the sources and the results alike.
  ScratchFolder folder;
  std::vector<std::string> sources;
  std::string output;
};

TEST_F(BatchCommandTest, EachResultEqualsASingleRunOfItsSource) {
  const struct {
    const char* effect;
    const char* parameters;
  } cases[] = {{"hall-echo", "--time 12 --level 70"},
               {"image-rotate", "--direction right --start-angle -45"},
               {"street-echo", "--delay2=5"}};
  for (const auto& c : cases) {
    const std::string batchFolder = folder.Path(std::string("batch-") + c.effect);
    ASSERT_EQ(Run(std::string(c.effect) + " --output-dir " + ShellQuote(batchFolder) + " -j 3 " +
                  c.parameters + Sources()),
              0)
        << output;
    // Nothing but what the single runs say (the count of their wrapped samples), in any order,
    // each naming its source.
    const std::multiset<std::string> batchLines = Lines(output);
    std::multiset<std::string> singleLines;
    for (size_t i = 0; i < sources.size(); ++i) {
      const std::string single = folder.Path("single.wav");
      ASSERT_EQ(Run(std::string(c.effect) + " " + ShellQuote(sources[i]) + " " +
                    ShellQuote(single) + " " + c.parameters),
                0)
          << output;
      for (const std::string& line : Lines(output)) {
        singleLines.insert("orbelle-render: " + sources[i] + ": " +
                           line.substr(std::string("orbelle-render: ").size()));
      }
      const std::string name = "source" + std::to_string(i) + ".wav";
      EXPECT_EQ(ReadFileBytes(batchFolder + "/" + name), ReadFileBytes(single))
          << c.effect << " " << name;
    }
    EXPECT_EQ(batchLines, singleLines) << c.effect;
  }
}

// Sources of other formats join a batch as they are; --format names the results' format and
// their extension.
TEST_F(BatchCommandTest, SourcesOfOtherFormatsGiveResultsOfTheFormatNamed) {
  std::vector<std::string> mixed = {sources[4]};
  for (const char* extension : {"flac", "aiff", "ogg"}) {
    mixed.push_back(folder.Path(std::string("other-") + extension + "." + extension));
    ASSERT_EQ(RunCommand("sox " + ShellQuote(sources[4]) + " " + ShellQuote(mixed.back()), output),
              0)
        << output;
  }
  std::string list;
  for (const std::string& source : mixed) list += " " + ShellQuote(source);
  const std::string batchFolder = folder.Path("batch-flac");
  ASSERT_EQ(Run("phase-invert --output-dir " + ShellQuote(batchFolder) + " --format flac" + list),
            0)
      << output;
  for (const std::string& source : mixed) {
    const std::string single = folder.Path("single.flac");
    ASSERT_EQ(Run("phase-invert " + ShellQuote(source) + " " + ShellQuote(single)), 0) << output;
    const std::string name = std::filesystem::path(source).stem().string() + ".flac";
    EXPECT_EQ(ReadFileBytes(batchFolder + "/" + name), ReadFileBytes(single)) << name;
  }
}

TEST_F(BatchCommandTest, AFailingSourceFailsTheBatchAndTheOthersAreStillDone) {
  const std::string notWave = folder.Path("notes.wav");
  WriteFileBytes(notWave, {'n', 'o', 't', ' ', 'R', 'I', 'F', 'F'});
  // Power-up stereo declines the mono sources; the stereo ones are written.
  const std::string out = folder.Path("out");
  EXPECT_EQ(Run("power-stereo --output-dir " + ShellQuote(out) + " -j2 " + ShellQuote(notWave) +
                Sources()),
            1);
  // Named once: the message names its source already.
  EXPECT_NE(output.find("orbelle-render: " + notWave + " is not a WAV file"), std::string::npos)
      << output;
  EXPECT_NE(output.find("files failed"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(out + "/notes.wav"));
  for (int i = 0; i < 10; ++i) {
    const bool stereo = i % 5 == 1 || i % 5 == 3 || i % 5 == 4;
    EXPECT_EQ(std::filesystem::exists(out + "/source" + std::to_string(i) + ".wav"), stereo) << i;
  }
}

TEST_F(BatchCommandTest, TheSourceItselfIsNeverReplaced) {
  const auto before = ReadFileBytes(sources[0]);
  // The output folder is the one the source lies in, so the result's path would be the source's
  // own.
  EXPECT_EQ(Run("phase-invert --output-dir " + ShellQuote(folder.Root().string()) + " " +
                ShellQuote(sources[0])),
            1);
  EXPECT_NE(output.find("is the source itself"), std::string::npos) << output;
  EXPECT_EQ(ReadFileBytes(sources[0]), before);
}

// A source reached through a link or a second name is the file a result would replace.
TEST_F(BatchCommandTest, NoResultReplacesAnotherSourceOfTheBatch) {
  const std::string out = folder.Path("out");
  std::filesystem::create_directory(out);
  const std::string inOut = out + "/source0.wav";
  std::filesystem::copy_file(sources[1], inOut);
  const auto before = ReadFileBytes(inOut);
  const struct {
    const char* name;
    void (*make)(const std::string& target, const std::string& name);
  } cases[] = {
      {"symbolic link",
       [](const std::string& t, const std::string& n) { std::filesystem::create_symlink(t, n); }},
      {"second name",
       [](const std::string& t, const std::string& n) { std::filesystem::create_hard_link(t, n); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string other = folder.Path("other.wav");
    c.make(inOut, other);
    EXPECT_EQ(Run("phase-invert --output-dir " + ShellQuote(out) + " " + ShellQuote(sources[0]) +
                  " " + ShellQuote(other)),
              1);
    EXPECT_NE(output.find(inOut + " is the source " + other + " itself; not replaced"),
              std::string::npos)
        << output;
    EXPECT_EQ(ReadFileBytes(inOut), before);
    // The other source is still rendered, from what it held.
    const std::string single = folder.Path("single.wav");
    ASSERT_EQ(Run("phase-invert " + ShellQuote(inOut) + " " + ShellQuote(single)), 0) << output;
    EXPECT_EQ(ReadFileBytes(out + "/other.wav"), ReadFileBytes(single));
    std::filesystem::remove(other);
    std::filesystem::remove(out + "/other.wav");
  }
}

TEST_F(BatchCommandTest, ADanglingLinkAsTheOutputFolderIsNamedAsSuch) {
  const std::string link = folder.Path("results");
  std::filesystem::create_symlink("nowhere", link);
  EXPECT_EQ(Run("phase-invert --output-dir " + ShellQuote(link) + " " + ShellQuote(sources[0])), 1);
  EXPECT_EQ(output, "orbelle-render: Cannot use " + link +
                        " as the output folder: It is a link to nowhere, which does not exist\n");
}

// The closing count in words that agree with it; a batch that gave no result leaves no
// folder it made (an existing one stays, and one a result went into).
TEST_F(BatchCommandTest, WhatFailedIsCountedAndNoEmptyFolderIsLeftBehind) {
  const std::string notWave = ShellQuote(folder.Path("notes.wav"));
  WriteFileBytes(folder.Path("notes.wav"), {'n', 'o', 't', ' ', 'R', 'I', 'F', 'F'});
  std::filesystem::create_directory(folder.Path("existing"));
  const struct {
    std::string outputDir;
    std::string sources;
    std::string count;
    std::string leftFolder;  // what still stands afterwards; "" for nothing
  } cases[] = {
      {"new/deeper", notWave, "1 of 1 file failed", ""},
      {"new/deeper", notWave + " " + notWave + "", "", ""},  // a usage error: same name twice
      {"new/deeper", notWave + " " + ShellQuote(sources[1]), "1 of 2 files failed", "new/deeper"},
      {"existing", notWave, "1 of 1 file failed", "existing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputDir + " " + c.sources);
    const int status =
        Run("wide-space --output-dir " + ShellQuote(folder.Path(c.outputDir)) + " " + c.sources);
    EXPECT_EQ(status, c.count.empty() ? 2 : 1) << output;
    if (!c.count.empty()) {
      EXPECT_NE(output.find(c.count + "\n"), std::string::npos) << output;
    }
    EXPECT_EQ(std::filesystem::exists(folder.Path("new")), c.leftFolder.rfind("new", 0) == 0);
    if (!c.leftFolder.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(folder.Path(c.leftFolder)));
    }
    std::filesystem::remove_all(folder.Path("new"));
  }
}

// --dry-run says on standard output what each source would give, and what would be refused;
// it makes, reads and writes nothing.
TEST_F(BatchCommandTest, ADryRunSaysWhatWouldBeWrittenAndWritesNothing) {
  const std::string out = folder.Path("planned");
  ASSERT_EQ(RunCommand("env LANGUAGE=en " + std::string(ORBELLE_RENDER_PATH) +
                           " chorus --dry-run --output-dir " + ShellQuote(out) + " " +
                           ShellQuote(sources[0]) + " " + ShellQuote(sources[1]) + " 2>/dev/null",
                       output),
            0);
  EXPECT_EQ(output, sources[0] + " -> " + out + "/source0.wav\n" + sources[1] + " -> " + out +
                        "/source1.wav\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  // The single form too.
  ASSERT_EQ(Run("chorus " + ShellQuote(sources[0]) + " " + ShellQuote(out) + " --dry-run"), 0);
  EXPECT_EQ(output, sources[0] + " -> " + out + "\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  // Into the sources' own folder: the first would replace itself.
  const std::string own = folder.Root().string();
  const auto before = ReadFileBytes(sources[0]);
  EXPECT_EQ(Run("chorus --output-dir " + ShellQuote(own) + " --dry-run " + ShellQuote(sources[0])),
            1);
  EXPECT_EQ(output, "orbelle-render: " + own + "/source0.wav is the source itself; not replaced\n");
  EXPECT_EQ(ReadFileBytes(sources[0]), before);
}

TEST_F(BatchCommandTest, UsageErrorsWriteNothing) {
  const std::string out = ShellQuote(folder.Path("out"));
  const std::string one = ShellQuote(sources[0]);
  const std::string twin = ShellQuote(folder.Path("twin"));
  std::filesystem::create_directory(folder.Path("twin"));
  std::filesystem::copy_file(sources[0], folder.Path("twin/source0.wav"));
  const struct {
    std::string arguments;
    std::string mention;
  } cases[] = {
      {"wide-space --output-dir " + out, "No INPUT.wav"},
      {"wide-space " + one + " --output-dir", "needs a folder"},
      {"wide-space --output-dir " + out + " -j 0 " + one, "-j must be"},
      {"wide-space --output-dir " + out + " -j " + one, "-j must be"},
      {"wide-space --output-dir " + out + " --speed 3 " + one, "no parameter --speed"},
      {"wide-space --output-dir " + out + " " + one + " " + twin + "/source0.wav",
       "both be written"},
      {"reverse --output-dir " + out + " " + one, "Unknown effect"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), 2) << c.arguments << "\n" << output;
    EXPECT_NE(output.find(c.mention), std::string::npos) << c.arguments << "\n" << output;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out"))) << c.arguments;
  }
}

}  // namespace

namespace {

// On a terminal each finished source gets one line, counted and naming its result; the
// failed one says so.
TEST_F(BatchCommandTest, ATerminalGetsAProgressLinePerSource) {
  const std::string notWave = folder.Path("notes.wav");
  WriteFileBytes(notWave, {'n', 'o', 't', ' ', 'R', 'I', 'F', 'F'});
  const std::string out = folder.Path("out");
  // Quoted here for the shell that script starts, then once more as a whole for the shell that
  // starts script.
  const std::string batch = "env LANGUAGE=en " + std::string(ORBELLE_RENDER_PATH) +
                            " wide-space --output-dir " + ShellQuote(out) + " -j 2 " +
                            ShellQuote(sources[0]) + " " + ShellQuote(notWave) + " " +
                            ShellQuote(sources[1]);
  // script(1) gives the run a terminal and copies what it shows.
  EXPECT_EQ(RunCommand("script -qec " + ShellQuote(batch) + " /dev/null", output), 1) << output;
  // Each text begins at the bracket that closes the count, since with two jobs the order of
  // finishing, and so the number before it, can change from run to run.
  for (const std::string& line :
       {"] " + sources[0] + " -> " + out + "/source0.wav", "] " + notWave + " failed",
        "] " + sources[1] + " -> " + out + "/source1.wav"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }
  // The counts are looked for apart from the names: the failed source is counted too, so three
  // sources reach [3/3].
  for (const char* count : {"[1/3]", "[2/3]", "[3/3]"}) {
    EXPECT_NE(output.find(count), std::string::npos) << count << "\n" << output;
  }
}

}  // namespace

namespace {

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    pid_t parentPid = 0;
    fields >> state >> parentPid;
    if (parentPid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The batch is ended while its children are held still in the middle of their renders; let go,
// they must end with it and write nothing, instead of finishing on their own.
TEST_F(BatchCommandTest, ChildrenEndWithTheBatch) {
  // Long enough that a child is caught before its result is complete.
  std::vector<int32_t> samples(2 * 3'000'000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int32_t>(i * 7919 % 40000) - 20000;
  CWaveBuffer wave;
  FillWave(wave, 2, 44100, 16, samples);
  RecordingReporter reporter;
  const std::string longSources[] = {folder.Path("long0.wav"), folder.Path("long1.wav")};
  for (const std::string& path : longSources) ASSERT_TRUE(SaveWave(wave, path, reporter));
  // Orphans come back to this process, which can then wait for them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string out = folder.Path(std::string("out-") + std::to_string(signal));
    const pid_t batch = fork();
    if (batch == 0) {
      execl(ORBELLE_RENDER_PATH, ORBELLE_RENDER_PATH, "hall-echo", "--time", "50", "--threads", "1",
            "-j", "2", "--output-dir", out.c_str(), longSources[0].c_str(), longSources[1].c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    std::set<pid_t> held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (held.size() < 2 && std::chrono::steady_clock::now() < deadline) {
      for (const pid_t child : ChildrenOf(batch)) {
        if (held.insert(child).second) kill(child, SIGSTOP);
      }
    }
    ASSERT_EQ(held.size(), 2u);
    kill(batch, signal);
    int status = 0;
    ASSERT_EQ(waitpid(batch, &status, 0), batch);
    for (const pid_t child : held) kill(child, SIGCONT);
    for (const pid_t child : held) {
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child;
    }
    EXPECT_EQ(FolderEntries(out), std::vector<std::string>{});
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
