// Targets orbelle-render cannot write: a full file system, a file-size limit, a folder without
// write permission, a read-only file system, a folder where the file should go. Each run says
// so, exits 1, keeps an earlier file byte for byte and leaves no temporary file behind.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "FolderSnapshot.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"
#include "cli/SystemReasons.h"

namespace {

const std::string kCannotWrite = " に書き込むことができません";
const std::vector<uint8_t> kEarlierOutput = Text("an earlier result the user keeps");

// Mounts made here vanish with this process, whatever happens to the test.
bool EnterPrivateMounts() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Writes until the file system refuses, leaving at most leaveFree bytes of it unused.
void FillUp(const std::string& path, size_t leaveFree) {
  std::ofstream filler(path, std::ios::binary);
  const std::vector<char> block(1024, 'f');
  struct statvfs info {};
  while (filler.write(block.data(), block.size()) && filler.flush()) {
    if (statvfs(path.c_str(), &info) == 0 && info.f_bavail * info.f_bsize <= leaveFree) break;
  }
}

class UnwritableTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const FormatSpec stereo16;
    source = scratch.Path("source.wav");
    // 8000 frames: a 32 000-byte result, more than any of the limits below lets through.
    WriteFileBytes(source, Join(RiffWave({FormatChunk(stereo16), DataChunk(stereo16, 8000)})));
  }

  void TearDown() override {
    for (const std::string& point : mounts) umount2(point.c_str(), MNT_DETACH);
  }

  bool Mount(const std::string& point, const char* type, const char* options) {
    if (mount(type, point.c_str(), type, 0, options) != 0) return false;
    mounts.push_back(point);
    return true;
  }

  bool MountReadOnlyCopy(const std::string& from, const std::string& point) {
    if (mount(from.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts.push_back(point);
    return mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }

  // The message ends with the system's reason for the failure, worded as orbelle-render
  // words it under the tests' locale.
  void ExpectCannotWrite(const std::string& target, int reason, const RunLimits& limits = {}) {
    SpeakProgramLanguageInSystemReasons();
    const FolderSnapshot before = SnapshotOf(scratch.Root());
    const RunOutcome run = RunRenderer({"wide-space", source, target}, limits);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardError,
              "orbelle-render: " + target + kCannotWrite + ": " + SystemReason(reason) + "\n");
    EXPECT_EQ(SnapshotOf(scratch.Root()), before);
  }

  std::string NewFolder(const std::string& name) {
    const std::string folder = scratch.Path(name);
    std::filesystem::create_directory(folder);
    return folder;
  }

  ScratchFolder scratch;
  std::string source;
  std::vector<std::string> mounts;
};

TEST_F(UnwritableTargetTest, FileSizeLimitStopsTheWrite) {
  const std::string target = scratch.Path("out.wav");
  WriteFileBytes(target, kEarlierOutput);
  ExpectCannotWrite(target, EFBIG, FileSizeLimited(4096));
}

TEST_F(UnwritableTargetTest, FullFileSystem) {
  if (!EnterPrivateMounts()) GTEST_SKIP() << "cannot make a private mount namespace here";
  for (const size_t leaveFree : {size_t{0}, size_t{8192}}) {
    SCOPED_TRACE("free bytes left: " + std::to_string(leaveFree));
    const std::string folder = NewFolder("full" + std::to_string(leaveFree));
    if (!Mount(folder, "tmpfs", "size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string target = folder + "/out.wav";
    WriteFileBytes(target, kEarlierOutput);
    FillUp(folder + "/filler", leaveFree);
    ExpectCannotWrite(target, ENOSPC);
  }
}

TEST_F(UnwritableTargetTest, FolderWithoutWritePermission) {
  if (!CanObeyPermissions()) GTEST_SKIP() << "cannot drop the permission override of root here";
  const std::string folder = NewFolder("locked");
  const std::string target = folder + "/out.wav";
  WriteFileBytes(target, kEarlierOutput);
  chmod(folder.c_str(), 0555);
  ExpectCannotWrite(target, EACCES, ObeyingPermissions());
  ExpectCannotWrite(folder + "/new.wav", EACCES, ObeyingPermissions());
  chmod(folder.c_str(), 0755);
}

TEST_F(UnwritableTargetTest, ReadOnlyFileSystem) {
  if (!EnterPrivateMounts()) GTEST_SKIP() << "cannot make a private mount namespace here";
  const std::string folder = NewFolder("read-only");
  WriteFileBytes(folder + "/out.wav", kEarlierOutput);
  const std::string view = NewFolder("read-only view");
  if (!MountReadOnlyCopy(folder, view)) GTEST_SKIP() << "cannot mount read-only here";
  ExpectCannotWrite(view + "/out.wav", EROFS);
}

TEST_F(UnwritableTargetTest, TargetsThatCannotBeFiles) {
  const std::string folderTarget = NewFolder("out.wav");
  WriteFileBytes(folderTarget + "/inside.txt", kEarlierOutput);
  const std::pair<std::string, int> cases[] = {{folderTarget, EISDIR},
                                               {scratch.Path("missing folder/out.wav"), ENOENT},
                                               {source + "/out.wav", ENOTDIR}};
  for (const auto& [target, reason] : cases) {
    SCOPED_TRACE(target);
    ExpectCannotWrite(target, reason);
  }
}

}  // namespace
