// Snapshots of a whole folder tree, so that a test can prove a refused run changed nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Every entry under root by relative path: a file's bytes, "<dir>" for a folder, "<other>"
// for anything else.
using FolderSnapshot = std::map<std::string, std::vector<uint8_t>>;
FolderSnapshot SnapshotOf(const std::filesystem::path& root);
