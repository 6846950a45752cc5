// Folder snapshots.
#include "FolderSnapshot.h"

#include "TestSupport.h"

FolderSnapshot SnapshotOf(const std::filesystem::path& root) {
  FolderSnapshot snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_regular_file()) {
      snapshot[name] = ReadFileBytes(entry.path().string());
    } else {
      // A named pipe would block a read; its kind is all there is to compare.
      const std::string marker = entry.is_directory() ? "<dir>" : "<other>";
      snapshot[name] = {marker.begin(), marker.end()};
    }
  }
  return snapshot;
}
