// Targets in a folder that several users may write, rendered by a user who is not root: a file
// the caller may not write is refused and stays as it was; a file whose owner or group a new
// file could not take is written over in place, keeping everything it had.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileFacts.h"
#include "FolderSnapshot.h"
#include "InvertedSource.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"
#include "cli/SystemReasons.h"

namespace {

constexpr uid_t kCaller = 1234;
constexpr uid_t kOtherUser = 4321;

struct UserRun {
  int status = -1;  // exit status, or -1 when a signal ended it
  std::string standardError;
};

std::string ReadBack(int fd) {
  std::string text(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  close(fd);
  return text;
}

// orbelle-render run by user kCaller (group kCaller, no other groups), as a login would run it.
UserRun RunAsCaller(const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments;
  copies.insert(copies.begin(), ORBELLE_RENDER_PATH);
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int err = memfd_create("stderr", 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kCaller, kCaller, kCaller) != 0 ||
        setresuid(kCaller, kCaller, kCaller) != 0) {
      _exit(126);
    }
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  UserRun run;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.standardError = ReadBack(err);
  return run;
}

class SharedFolderTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    // Anyone may pass through; only the shared folder's own permissions decide.
    chmod(scratch.Root().c_str(), 0755);
    const InvertedSource made = MakeInvertedSource(scratch);
    source = made.source;
    expected = made.expected;
    ASSERT_FALSE(expected.empty());
    shared = scratch.Path("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0775), 0);
    ASSERT_EQ(chown(shared.c_str(), 0, kCaller), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0775), 0);
  }

  // A file in the shared folder with the given owner, group, mode and contents.
  std::string FileOf(const std::string& name, uid_t owner, gid_t group, mode_t mode,
                     const std::vector<uint8_t>& bytes) {
    const std::string path = shared + "/" + name;
    WriteFileBytes(path, bytes);
    EXPECT_EQ(chown(path.c_str(), owner, group), 0) << path;
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
    return path;
  }

  ScratchFolder scratch;
  std::string source;
  std::string shared;
  std::vector<uint8_t> expected;
};

TEST_F(SharedFolderTargetTest, AFileTheCallerMayNotWriteIsRefusedAndKept) {
  const std::vector<uint8_t> earlier = Text("an earlier result its owner keeps");
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
  } cases[] = {{"root's.wav", 0, 0644}, {"own read-only.wav", kCaller, 0444}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = FileOf(c.name, c.owner, kCaller, c.mode, earlier);
    const struct stat before = StatOf(target);
    const FolderSnapshot folderBefore = SnapshotOf(shared);
    SpeakProgramLanguageInSystemReasons();
    const UserRun run = RunAsCaller({"phase-invert", source, target});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardError, "orbelle-render: " + target +
                                     " に書き込むことができません: " + SystemReason(EACCES) + "\n");
    EXPECT_EQ(SnapshotOf(shared), folderBefore);
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
  }
}

// Longer and shorter than the result, so that the copy both grows and cuts the old file.
TEST_F(SharedFolderTargetTest, AFileWhoseOwnerOrGroupANewFileCouldNotTakeIsWrittenOverInPlace) {
  const struct {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    size_t earlierSize;
  } cases[] = {{"another user's.wav", kOtherUser, kOtherUser, 0666, 100},
               {"own, of a foreign group.wav", kCaller, kOtherUser, 0640, 50'000}};
  const std::vector<uint8_t> note = Text("kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target =
        FileOf(c.name, c.owner, c.group, c.mode, std::vector<uint8_t>(c.earlierSize, 'x'));
    const std::string secondName = target + ".link";
    ASSERT_EQ(link(target.c_str(), secondName.c_str()), 0);
    const bool hasNote =
        lsetxattr(target.c_str(), "user.orbelle-note", note.data(), note.size(), 0) == 0;
    const struct stat before = StatOf(target);
    FolderSnapshot folderBefore = SnapshotOf(shared);

    const UserRun run = RunAsCaller({"phase-invert", source, target});
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(ReadFileBytes(target), expected);
    EXPECT_EQ(ReadFileBytes(secondName), expected);
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(after.st_nlink, 2u);
    if (hasNote) {
      EXPECT_EQ(Attribute(target, "user.orbelle-note"), note);
    }
    // Nothing beside it: the temporary copy is gone.
    FolderSnapshot folderAfter = SnapshotOf(shared);
    for (const std::string& name :
         {std::string(c.name), std::filesystem::path(secondName).filename().string()}) {
      folderBefore.erase(name);
      folderAfter.erase(name);
    }
    EXPECT_EQ(folderAfter, folderBefore);
    std::filesystem::remove(target);
    std::filesystem::remove(secondName);
  }
}

// With fs.protected_symlinks set, the kernel refuses to follow a link that another user planted
// in a sticky world-writable folder; a render must be refused exactly where a plain open is.
TEST_F(SharedFolderTargetTest, ALinkPlantedInAStickyFolderIsFollowedOnlyAsTheKernelAllows) {
  std::vector<uint8_t> setting = ReadFileBytes("/proc/sys/fs/protected_symlinks");
  if (setting.empty() || setting[0] != '1') {
    GTEST_SKIP() << "fs.protected_symlinks is not 1 on this machine, so the kernel follows "
                    "such links; it is a machine-wide setting and stays as it is";
  }
  const std::string sticky = scratch.Path("sticky");
  ASSERT_EQ(mkdir(sticky.c_str(), 01777), 0);
  chmod(sticky.c_str(), 01777);
  const std::vector<uint8_t> earlier = Text("root's own file");
  const std::string rootsFile = FileOf("root's.wav", 0, 0, 0644, earlier);
  const std::string planted = sticky + "/out.wav";
  ASSERT_EQ(symlink(rootsFile.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
  const RunOutcome run = RunRenderer({"phase-invert", source, planted});
  SpeakProgramLanguageInSystemReasons();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "orbelle-render: " + planted +
                                   " に書き込むことができません: " + SystemReason(EACCES) + "\n");
  EXPECT_EQ(ReadFileBytes(rootsFile), earlier);
}

}  // namespace
