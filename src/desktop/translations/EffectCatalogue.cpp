// Writes the English of the effects' names, as their descriptors give it, as a Qt Linguist
// catalogue: the main menu's buttons and the dialogs' captions show those names, and the
// English stands once, in the descriptor. Run by the build; lrelease adds it to orbelle_en.qm.
#include <cstdio>
#include <fstream>
#include <string>

#include "effects/EffectRegistry.h"

namespace {

std::string Xml(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += *c;
    }
  }
  return out;
}

std::string Catalogue() {
  std::string ts =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
      "<TS version=\"2.1\" language=\"en_US\" sourcelanguage=\"ja_JP\">\n<context>\n"
      "    <name>DialogTemplate</name>\n";
  for (const EffectDescriptor* effect : AllEffects()) {
    ts += "    <message>\n        <source>" + Xml(effect->name.japanese) +
          "</source>\n        <translation>" + Xml(effect->name.english) +
          "</translation>\n    </message>\n";
  }
  return ts + "</context>\n</TS>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelle-effect-catalogue FILE.ts\n");
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << Catalogue();
  file.close();
  if (file) return 0;
  std::fprintf(stderr, "orbelle-effect-catalogue: cannot write %s\n", argv[1]);
  return 1;
}
