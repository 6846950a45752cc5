// The tags of a recording that every format of ours with tags can hold, carried from a source
// into its result.
#pragma once

#include <array>
#include <string>

struct SoundTags {
  enum Field { kTitle, kArtist, kAlbum, kComment, kDate, kFieldCount };
  std::array<std::string, kFieldCount> fields;

  bool Empty() const {
    for (const std::string& field : fields) {
      if (!field.empty()) return false;
    }
    return true;
  }
};
