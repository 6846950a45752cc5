// Whole-process cases and their peers.
#include "RenderCases.h"

#include <algorithm>

#include "effects/EffectRegistry.h"

namespace {

// Builds the list of whole-process cases from the effect registry and pairs them with SoX or
// FFmpeg commands where the table here has one. Peer commands are kept as argument lists with %IN
// and %OUT in place of the files, and PeerCommand fills those in for each run. Wanted then picks
// cases by name.
std::vector<std::string> Ffmpeg(const std::string& filter) {
  // -nostdin keeps ffmpeg off the terminal's input, -y lets it overwrite without asking, and
  // pcm_s16le fixes the result at 16-bit samples.
  return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",  "-y",  "-i",
          "%IN",    "-af",          filter,      "-c:a",  "pcm_s16le", "%OUT"};
}

// SoX takes the effect and its settings after both files, each as an argument of its own:
// {"reverb", "100"} gives sox %IN %OUT reverb 100.
std::vector<std::string> Sox(std::vector<std::string> effect) {
  std::vector<std::string> line = {"sox", "%IN", "%OUT"};
  line.insert(line.end(), effect.begin(), effect.end());
  return line;
}

// The settings and the peer of the effects that have them; every other effect is timed at its
// start positions without a peer.
std::vector<RenderCase> PeeredCases() {
  // The first string must equal the effect's cliName, or the entry is never picked up. The
  // apulsator rates are cycles per second: 0.05 is one sweep in 20 s, 1.25 one in 0.8 s.
  return {
      {"wide-space", {"wide-space"}, "ffmpeg stereowiden", Ffmpeg("stereowiden")},
      {"pitch-split",
       {"pitch-split"},
       "ffmpeg low/high pass to sides",
       {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", "%IN",
        "-filter_complex",
        "[0:a]pan=mono|c0=0.5*c0+0.5*c1,asplit[a][b];[a]lowpass=f=800[l];[b]highpass=f=800[h];"
        "[l][h]join=inputs=2:channel_layout=stereo",
        "-c:a", "pcm_s16le", "%OUT"}},
      {"image-move",
       {"image-move", "--left-right", "0:-90,254:90"},
       "ffmpeg apulsator",
       Ffmpeg("apulsator=hz=0.05")},
      {"image-rotate", {"image-rotate"}, "ffmpeg apulsator", Ffmpeg("apulsator=hz=1.25")},
      {"power-stereo", {"power-stereo"}, "ffmpeg extrastereo", Ffmpeg("extrastereo")},
      {"surround", {"surround"}, "ffmpeg haas", Ffmpeg("haas")},
      {"hall-echo", {"hall-echo"}, "sox reverb", Sox({"reverb"})},
      {"street-echo",
       {"street-echo"},
       "sox echos, 5 taps",
       Sox({"echos", "0.8", "0.9", "100", "0.5", "200", "0.4", "300", "0.3", "400", "0.2", "500",
            "0.1"})},
      {"chorus", {"chorus"}, "ffmpeg chorus", Ffmpeg("chorus=0.5:0.9:20|20:0.4|0.4:0.25|0.25:2|2")},
      {"phase-invert", {"phase-invert"}, "sox remix 1 2i", Sox({"remix", "1", "2i"})},
  };
}

}  // namespace

// The cases follow the registry's order, so a newly registered effect is timed without a change
// here, though with no peer until the table gets an entry.
std::vector<RenderCase> RenderCases() {
  const std::vector<RenderCase> peered = PeeredCases();
  std::vector<RenderCase> cases;
  for (const EffectDescriptor* effect : AllEffects()) {
    const auto found = std::find_if(peered.begin(), peered.end(),
                                    [&](const RenderCase& c) { return c.name == effect->cliName; });
    cases.push_back(found != peered.end() ? *found
                                          : RenderCase{effect->cliName, {effect->cliName}, "", {}});
    // The long reverb is a second case right behind the plain one. Its name also contains
    // "hall-echo", so that word selects both.
    if (cases.back().name == "hall-echo") {
      cases.push_back({"hall-echo --time 50",
                       {"hall-echo", "--time", "50"},
                       "sox reverb 100",
                       Sox({"reverb", "100"})});
    }
  }
  return cases;
}

// Works on a copy, so the case's template serves the next length too. Only an argument that is the
// whole marker is replaced, and a case without a peer gives an empty command.
std::vector<std::string> PeerCommand(const RenderCase& c, const std::string& in,
                                     const std::string& out) {
  std::vector<std::string> command = c.peer;
  for (std::string& argument : command) {
    if (argument == "%IN") argument = in;
    if (argument == "%OUT") argument = out;
  }
  return command;
}

// A case-sensitive substring match in which one matching word is enough: "chorus 60" picks "chorus
// 60 min" but not "chorus 10 min".
bool Wanted(const std::vector<std::string>& words, const std::string& name) {
  if (words.empty()) return true;
  for (const std::string& word : words) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}
