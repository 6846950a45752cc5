// Libraries planted in the working folder: neither program loads them, whether run or only
// listed by the loader, since the programs carry no search path that means the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "TestSupport.h"

namespace {

// What each program needs from the system, under the names the loader looks for.
const char* const kPlantedNames[] = {"libgcc_s.so.1", "libstdc++.so.6",  "libm.so.6",
                                     "libc.so.6",     "libQt6Core.so.6", "libQt6Widgets.so.6"};

class PlantedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kPlantedNames) {
      std::filesystem::copy_file(ORBELLE_PLANTED_LIBRARY_PATH, folder.Path(name));
    }
  }

  // Runs command in the planted folder with the marker asked for.
  int RunThere(const std::string& command, std::string& output) {
    return RunCommand("cd " + ShellQuote(folder.Root().string()) +
                          " && ORBELLE_PLANTED_MARKER=" + ShellQuote(Marker()) + " " + command,
                      output);
  }

  std::string Marker() const { return folder.Path("loaded"); }

  // Every library the loader finds for program, run from the planted folder, comes from a
  // folder of the system: a library found through an empty search path entry is listed without
  // a path of its own.
  void ExpectSystemLibrariesOnly(const std::string& program) {
    SCOPED_TRACE(program);
    std::string listing;
    ASSERT_EQ(
        RunThere("LD_TRACE_LOADED_OBJECTS=1 " + ShellQuote(program) + " 2>loader-notes", listing),
        0)
        << listing;
    std::istringstream lines(listing);
    int fromTheSystem = 0;
    for (std::string line; std::getline(lines, line);) {
      line.erase(0, line.find_first_not_of(" \t"));
      if (line.empty() || line.rfind("linux-vdso", 0) == 0 || line.rfind('/', 0) == 0) continue;
      const size_t arrow = line.find(" => /");
      ASSERT_NE(arrow, std::string::npos) << line;
      EXPECT_EQ(line.find(folder.Root().string()), std::string::npos) << line;
      ++fromTheSystem;
    }
    EXPECT_GT(fromTheSystem, 3) << listing;
    EXPECT_FALSE(std::filesystem::exists(Marker()));
  }

  ScratchFolder folder;
};

TEST_F(PlantedLibraryTest, TheRendererRunsWithTheSystemsLibraries) {
  std::string output;
  EXPECT_EQ(RunThere(ShellQuote(ORBELLE_RENDER_PATH) + " --help", output), 0) << output;
  EXPECT_FALSE(std::filesystem::exists(Marker()));
  ExpectSystemLibrariesOnly(ORBELLE_RENDER_PATH);
}

#ifdef ORBELLE_PROGRAM_PATH
TEST_F(PlantedLibraryTest, TheDesktopProgramResolvesTheSystemsLibraries) {
  ExpectSystemLibrariesOnly(ORBELLE_PROGRAM_PATH);
}
#endif

}  // namespace
