// Folder snapshots.
#include "FolderSnapshot.h"

#include "TestSupport.h"

// Maps each path below root, relative to it, to the file's bytes; a directory gets a fixed marker
// instead, so that even an empty one shows in a comparison.
FolderSnapshot SnapshotOf(const std::filesystem::path& root) {
  FolderSnapshot snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      const std::string marker = "<dir>";
      snapshot[name] = {marker.begin(), marker.end()};
    } else {
      snapshot[name] = ReadFileBytes(entry.path().string());
    }
  }
  return snapshot;
}
