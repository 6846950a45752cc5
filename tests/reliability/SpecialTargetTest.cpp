// Outputs that are not plain files: links are followed to the file they lead to, which is
// replaced keeping its owner, mode and extended attributes; devices, pipes, sockets and standard
// output get the bytes straight through, by whatever name; folders, named sockets and block
// devices are refused, saying what they are. Every device here is made in the scratch folder
// where it can be, and a system device is only ever looked at. A dash as the source is
// standard input, read whole and then loaded by the rules of a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "FileFacts.h"
#include "FolderSnapshot.h"
#include "InvertedSource.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"
#include "cli/SystemReasons.h"

namespace {

const std::string kCannotWrite = " に書き込むことができません";
const std::vector<uint8_t> kEarlierOutput = Text("an earlier result the user keeps");

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// An access ACL that gives user 1234 read access besides owner, group and others.
std::vector<uint8_t> AclGrantingUser1234() {
  std::vector<uint8_t> acl = Le32(2);
  const struct {
    uint16_t tag;
    uint16_t permissions;
    uint32_t id;
  } entries[] = {{0x01, 6, ~0u}, {0x02, 4, 1234}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  for (const auto& entry : entries) {
    for (const auto& part : {Le16(entry.tag), Le16(entry.permissions), Le32(entry.id)}) {
      acl.insert(acl.end(), part.begin(), part.end());
    }
  }
  return acl;
}

class SpecialTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const InvertedSource made = MakeInvertedSource(scratch);
    source = made.source;
    expected = made.expected;
    ASSERT_FALSE(expected.empty());
  }

  RunOutcome Render(const std::string& target) {
    return RunRenderer({"phase-invert", source, target});
  }

  void ExpectRendered(const RunOutcome& run) {
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
  }

  void ExpectCannotWrite(const std::string& target, int reason) {
    SpeakProgramLanguageInSystemReasons();
    ExpectRefused(target, SystemReason(reason));
  }

  void ExpectRefused(const std::string& target, const std::string& reason) {
    SCOPED_TRACE(target);
    const FolderSnapshot before = SnapshotOf(scratch.Root());
    const RunOutcome run = Render(target);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardError, "orbelle-render: " + target + kCannotWrite + ": " + reason + "\n");
    EXPECT_EQ(SnapshotOf(scratch.Root()), before);
  }

  std::string NewFolder(const std::string& name) {
    const std::string folder = scratch.Path(name);
    std::filesystem::create_directory(folder);
    return folder;
  }

  ScratchFolder scratch;
  std::string source;
  std::vector<uint8_t> expected;
};

TEST_F(SpecialTargetTest, LinksAreFollowedToTheFileTheyLeadTo) {
  const std::string elsewhere = NewFolder("elsewhere");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
    std::string finalFile;
    bool fileExists;
  } cases[] = {
      {"relative link to a file", {{"out.wav", "real.wav"}}, "real.wav", true},
      {"chain of links into another folder",
       {{"out.wav", "second.wav"}, {"second.wav", elsewhere + "/real.wav"}},
       "elsewhere/real.wav",
       true},
      {"link to a file not made yet",
       {{"out.wav", "elsewhere/new.wav"}},
       "elsewhere/new.wav",
       false},
  };
  const FolderSnapshot withoutTarget = SnapshotOf(scratch.Root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string finalFile = scratch.Path(c.finalFile);
    if (c.fileExists) WriteFileBytes(finalFile, kEarlierOutput);
    for (const auto& [link, pointsTo] : c.links) {
      std::filesystem::create_symlink(pointsTo, scratch.Path(link));
    }
    ExpectRendered(Render(scratch.Path("out.wav")));
    for (const auto& [link, pointsTo] : c.links) {
      EXPECT_TRUE(IsLink(scratch.Path(link))) << link;
      EXPECT_EQ(std::filesystem::read_symlink(scratch.Path(link)), pointsTo);
      std::filesystem::remove(scratch.Path(link));
    }
    // Besides the links, only the file they lead to, with the result: no temporary file.
    FolderSnapshot after = SnapshotOf(scratch.Root());
    EXPECT_EQ(after[c.finalFile], expected);
    after.erase(c.finalFile);
    EXPECT_EQ(after, withoutTarget);
    std::filesystem::remove(finalFile);
  }
}

TEST_F(SpecialTargetTest, AReplacedFileKeepsItsOwnerModeAndAttributes) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  const std::string file = scratch.Path("real.wav");
  WriteFileBytes(file, kEarlierOutput);
  const std::vector<uint8_t> note = Text("kept");
  const std::vector<uint8_t> grant = AclGrantingUser1234();
  const bool hasAttributes =
      lsetxattr(file.c_str(), "user.orbelle-note", note.data(), note.size(), 0) == 0 &&
      lsetxattr(file.c_str(), "system.posix_acl_access", grant.data(), grant.size(), 0) == 0;
  ASSERT_EQ(chown(file.c_str(), 1234, 5678), 0);
  // After the ACL, which sets the mode bits of its own.
  ASSERT_EQ(chmod(file.c_str(), 04751), 0);
  const std::vector<uint8_t> acl = Attribute(file, "system.posix_acl_access");
  const std::string link = scratch.Path("out.wav");
  std::filesystem::create_symlink("real.wav", link);
  const struct stat before = StatOf(file);

  ExpectRendered(Render(link));
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(ReadFileBytes(file), expected);
  const struct stat after = StatOf(file);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written over";
  EXPECT_EQ(after.st_uid, 1234u);
  EXPECT_EQ(after.st_gid, 5678u);
  // Without set-user-ID: a sound file runs nothing.
  EXPECT_EQ(after.st_mode & 07777, 0751u);
  if (hasAttributes) {
    EXPECT_EQ(Attribute(file, "user.orbelle-note"), note);
    EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
  }
}

TEST_F(SpecialTargetTest, DevicesAndPipesGetTheBytesStraightThrough) {
  // A null device of our own: what it takes is gone, but it must still be a device after.
  const std::string device = scratch.Path("null device");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ExpectRendered(Render(device));
    EXPECT_TRUE(S_ISCHR(StatOf(device).st_mode));
    EXPECT_EQ(StatOf(device).st_rdev, makedev(1, 3));
  }
  // The whole result fits the pipe's buffer, so it can be read once the run is over; opened
  // first, the pipe has its reader before the run begins.
  const std::string pipe = scratch.Path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_LT(expected.size(), static_cast<size_t>(fcntl(reader, F_GETPIPE_SZ)));
  ExpectRendered(Render(pipe));
  std::vector<uint8_t> received(expected.size() + 1);
  const ssize_t got = read(reader, received.data(), received.size());
  close(reader);
  received.resize(got < 0 ? 0 : static_cast<size_t>(got));
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
  // Nothing but what stood there before: no temporary file, no file named after a device.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Root()), {}),
            S_ISCHR(StatOf(device).st_mode) ? 3 : 2);
}

TEST_F(SpecialTargetTest, ADashIsStandardOutputAndCarriesOnlyTheResult) {
  const RunOutcome run = Render("-");
  ExpectRendered(run);
  EXPECT_EQ(run.standardOutput, std::string(expected.begin(), expected.end()));
  EXPECT_FALSE(std::filesystem::exists("-"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Root()), {}), 1);
}

// A result of several windows, written while it renders, reaches standard output and a pipe
// whole and in order.
TEST_F(SpecialTargetTest, AResultOfManyWindowsGoesStraightThroughWhole) {
  const FormatSpec stereo16;
  const std::string longSource = scratch.Path("long.wav");
  WriteFileBytes(longSource,
                 Join(RiffWave({FormatChunk(stereo16), DataChunk(stereo16, 2'700'000)})));
  const std::string file = scratch.Path("file.wav");
  const RunOutcome toFile = RunRenderer({"chorus", longSource, file});
  ASSERT_EQ(toFile.status, 0) << toFile.standardError;
  EXPECT_TRUE(SaysAtMostTheWraps(toFile.standardError)) << toFile.standardError;
  const std::vector<uint8_t> wanted = ReadFileBytes(file);
  ASSERT_GT(wanted.size(), size_t{10} << 20);

  const RunOutcome run = RunRenderer({"chorus", longSource, "-"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standardError, toFile.standardError);
  EXPECT_TRUE(run.standardOutput == std::string(wanted.begin(), wanted.end()));

  const std::string pipe = scratch.Path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string received = scratch.Path("received.wav");
  std::string output;
  EXPECT_EQ(RunCommand("cat " + ShellQuote(pipe) + " > " + ShellQuote(received) + " & " +
                           ShellQuote(ORBELLE_RENDER_PATH) + " chorus " + ShellQuote(longSource) +
                           " " + ShellQuote(pipe) + " 2>/dev/null && wait",
                       output),
            0)
      << output;
  EXPECT_TRUE(ReadFileBytes(received) == wanted);
}

TEST_F(SpecialTargetTest, ADashAsTheSourceIsStandardInputLoadedByTheRulesOfAFile) {
  const std::string command = "LANGUAGE= LC_ALL=ja_JP.UTF-8 " + ShellQuote(ORBELLE_RENDER_PATH);
  const std::string output = scratch.Path("out.wav");
  const std::string notWave = scratch.Path("notes.txt");
  WriteFileBytes(notWave, Text("not a RIFF file at all\n"));
  const std::string kNotRecognised =
      "orbelle-render: - はWAVファイルではありません\norbelle-render: このファイルの形式: "
      "libsndfile でも読めない形式（Format not recognised.）\norbelle-render: sox か ffmpeg で "
      "16 ビット PCM に変換すると使えます: sox '-' -b 16 '--16bit.wav' または ffmpeg -i '-' -c:a "
      "pcm_s16le '--16bit.wav'\n";
  const struct {
    std::string feed;  // what is piped in
    int status;
    std::string errors;
  } cases[] = {
      {"cat " + ShellQuote(source), 0, ""},
      {"cat " + ShellQuote(notWave), 1, kNotRecognised},
      {"true", 1, kNotRecognised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feed);
    std::filesystem::remove(output);
    std::string errors;
    EXPECT_EQ(
        RunCommand(c.feed + " | " + command + " phase-invert - " + ShellQuote(output), errors),
        c.status);
    EXPECT_EQ(errors, c.errors);
    if (c.status == 0) {
      EXPECT_EQ(ReadFileBytes(output), expected);
    } else {
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
}

TEST_F(SpecialTargetTest, WriteErrorsOfDevicesAndOfStandardOutputAreReported) {
  const std::string command = ShellQuote(ORBELLE_RENDER_PATH);
  // All to a full device: its writes fail with "no space left".
  SpeakProgramLanguageInSystemReasons();
  const std::string full = ": " + SystemReason(ENOSPC);
  const struct {
    const char* arguments;
    std::string message;
  } cases[] = {
      {" phase-invert SOURCE /dev/full", "orbelle-render: /dev/full" + kCannotWrite + full},
      {" phase-invert SOURCE -", "orbelle-render: -" + kCannotWrite + full},
      {" --list", "orbelle-render: 標準出力に書き込むことができません" + full},
      {" --help", "orbelle-render: 標準出力に書き込むことができません" + full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string arguments = c.arguments;
    if (const size_t at = arguments.find("SOURCE"); at != std::string::npos) {
      arguments.replace(at, 6, ShellQuote(source));
    }
    const std::string errors = scratch.Path("errors.txt");
    std::string output;
    // Grouped, so that the runner's own redirection of stderr comes second.
    EXPECT_EQ(RunCommand("{ LANGUAGE= LC_ALL=ja_JP.UTF-8 " + command + arguments +
                             " >/dev/full 2>" + ShellQuote(errors) + "; }",
                         output),
              1);
    EXPECT_EQ(ReadFileBytes(errors), Text(c.message + "\n"));
  }
}

// Pipes and sockets named through /dev and /proc, as shells hand them over, are written through
// the descriptor they name.
TEST_F(SpecialTargetTest, PipesAndSocketsByAnyNameGetTheBytesStraightThrough) {
  const std::string render =
      ShellQuote(ORBELLE_RENDER_PATH) + " phase-invert " + ShellQuote(source);
  const std::string received = ShellQuote(scratch.Path("received.wav"));
  const std::string commands[] = {
      render + " /dev/stdout | cat > " + received,
      render + " /dev/stderr 2>&1 >/dev/null | cat > " + received,
      render + " /dev/fd/1 | cat > " + received,
      "bash -c " + ShellQuote(render + " >(cat > " + received + ") && wait $!"),
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    std::string output;
    EXPECT_EQ(RunCommand(command, output), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(ReadFileBytes(scratch.Path("received.wav")), expected);
    std::filesystem::remove(scratch.Path("received.wav"));
  }

  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int kept = dup(ends[0]);  // without close-on-exec
    const std::string name = "/proc/self/fd/" + std::to_string(kept);
    execl(ORBELLE_RENDER_PATH, ORBELLE_RENDER_PATH, "phase-invert", source.c_str(), name.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);
  std::vector<uint8_t> got;
  uint8_t block[4096];
  for (ssize_t n; (n = read(ends[1], block, sizeof block)) > 0;)
    got.insert(got.end(), block, block + n);
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got, expected);
}

// A block device anywhere in /dev when none can be made here: only looked at, never opened.
std::string BlockDeviceIn(const std::string& scratchPath) {
  if (mknod(scratchPath.c_str(), S_IFBLK | 0600, makedev(7, 250)) == 0) return scratchPath;
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (entry.is_block_file()) return entry.path().string();
  }
  return {};
}

TEST_F(SpecialTargetTest, FoldersSocketsAndBlockDevicesAreRefusedNamingWhatTheyAre) {
  ExpectCannotWrite(NewFolder("folder.wav"), EISDIR);
  const std::string socketPath = scratch.Path("socket");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ExpectRefused(socketPath, "ソケットです");
  close(listener);
  // A link to a folder is the same refusal.
  const std::string link = scratch.Path("link to a folder");
  std::filesystem::create_symlink("folder.wav", link);
  ExpectCannotWrite(link, EISDIR);
  const std::string block = BlockDeviceIn(scratch.Path("block device"));
  if (block.empty()) GTEST_SKIP() << "no block device can be made here and none is in /dev";
  const struct stat before = StatOf(block);
  ExpectRefused(block, "ブロックデバイスです");
  EXPECT_TRUE(S_ISBLK(StatOf(block).st_mode));
  EXPECT_EQ(StatOf(block).st_mtime, before.st_mtime);
}

}  // namespace
