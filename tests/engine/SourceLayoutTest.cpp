// The shape of src/: no two components (a header and its source file) need each other, however
// far round, and the folders depend one way only (the engine's: language <- files <- audio <-
// messages <- render <- echo <- effects <- stream, chart beside; never back).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

const fs::path kSource = fs::path(ORBELLE_SOURCE_DIR) / "src";

// Quoted includes are found as the targets' include directories find them.
std::string Resolve(const std::string& include, const fs::path& from) {
  for (const fs::path& root : {kSource / "engine", kSource / "desktop", kSource, from}) {
    const fs::path candidate = (root / include).lexically_normal();
    if (fs::exists(candidate)) return candidate.string();
  }
  return {};
}

// The includes between components, and between the folders that hold them.
void ReadIncludes(Graph& components, Graph& folders) {
  const std::regex include(R"re(^#include "([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const fs::path file = entry.path();
    if (file.extension() != ".h" && file.extension() != ".cpp") continue;
    const std::string component = fs::path(file).replace_extension().string();
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, include)) continue;
      const std::string target = Resolve(match[1], file.parent_path());
      if (target.empty()) continue;
      const std::string targetComponent = fs::path(target).replace_extension().string();
      if (targetComponent != component) components[component].insert(targetComponent);
      const std::string folder = file.parent_path().string();
      const std::string targetFolder = fs::path(target).parent_path().string();
      if (targetFolder != folder) folders[folder].insert(targetFolder);
    }
  }
}

// Every cycle met by a depth-first walk, each as the path that closes it.
std::vector<std::string> Cycles(const Graph& graph) {
  std::vector<std::string> cycles;
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  const auto visit = [&](const auto& self, const std::string& node) -> void {
    state[node] = 1;
    path.push_back(node);
    if (const auto edges = graph.find(node); edges != graph.end()) {
      for (const std::string& next : edges->second) {
        if (state[next] == 1) {
          std::string cycle;
          for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
            cycle += fs::relative(*it, kSource).string() + " -> ";
          }
          cycles.push_back(cycle + fs::relative(next, kSource).string());
        } else if (state[next] == 0) {
          self(self, next);
        }
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& [node, edges] : graph) {
    if (state[node] == 0) visit(visit, node);
  }
  return cycles;
}

TEST(SourceLayoutTest, NoComponentsNeedEachOtherAndFoldersDependOneWay) {
  Graph components;
  Graph folders;
  ReadIncludes(components, folders);
  ASSERT_FALSE(components.empty());
  EXPECT_EQ(Cycles(components), std::vector<std::string>());
  EXPECT_EQ(Cycles(folders), std::vector<std::string>());
}

TEST(SourceLayoutTest, TheCycleFinderSeesACycleRoundSeveralNodes) {
  const std::string a = (kSource / "a").string();
  const std::string b = (kSource / "b").string();
  const std::string c = (kSource / "c").string();
  EXPECT_EQ(Cycles({{a, {b}}, {b, {c}}, {c, {a}}}), std::vector<std::string>{"a -> b -> c -> a"});
  EXPECT_EQ(Cycles({{a, {b, c}}, {b, {c}}}), std::vector<std::string>());
}

}  // namespace
