// The orbelle-render command lines the whole-process benchmarks time, each beside the SoX or
// FFmpeg effect that does the nearest thing.
#pragma once

#include <string>
#include <vector>

struct RenderCase {
  std::string name;
  std::vector<std::string> orbelle;  // effect and parameters
  std::string peerName;
  std::vector<std::string> peer;  // %IN and %OUT stand for the files; empty without a peer
};

// Every effect of the registry (at its start positions unless its peer needs others), and
// hall echo at reverb time 50.
std::vector<RenderCase> RenderCases();

// The peer's command line with the files put in.
std::vector<std::string> PeerCommand(const RenderCase& c, const std::string& in,
                                     const std::string& out);

// Whether a case named name was asked for: no words, or one of them in the name.
bool Wanted(const std::vector<std::string>& words, const std::string& name);
