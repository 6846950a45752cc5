// Writes the manual pages orbelle-render(1) and orbelle(1) into the folder given on the
// command line, from the effects' parameter table, so the pages cannot drift from the
// programs. Run by the build.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/EffectTexts.h"
#include "effects/EffectRegistry.h"

namespace {

constexpr Language kEnglish = Language::English;

// Text for roff: backslashes escaped, every character past ASCII by its code point, and a
// line that would start with a control character guarded.
std::string Roff(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\\') {
        out += "\\e";
      } else if (byte == '-') {
        out += "\\-";
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    unsigned codePoint = byte & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\[u%04X]", codePoint);
    out += escaped;
    i += length;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string RangeOf(const ParameterSpec& parameter) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return std::to_string(parameter.minimum) + ".." + std::to_string(parameter.maximum);
    case ControlKind::RadioPair:
      return std::string(parameter.choices[0]) + "|" + parameter.choices[1];
    case ControlKind::Chart:
      return "INDEX:VALUE,...";
  }
  return {};
}

std::string StartOf(const ParameterSpec& parameter) {
  std::string start = StartText(parameter, kEnglish);
  if (parameter.kind == ControlKind::Chart) {
    start += " (INDEX 0.." + std::to_string(parameter.chart.count - 1) + ", VALUE " +
             std::to_string(parameter.chart.minimum) + ".." +
             std::to_string(parameter.chart.maximum) + ")";
  }
  return start;
}

// How many effects there are, in words as prose has them.
std::string EffectCount() {
  static constexpr const char* kWords[] = {
      "no",       "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  const size_t count = AllEffects().size();
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

void Header(std::ostream& page, const char* title, const char* name, const char* what) {
  page << ".TH " << title << " 1 \"\" \"Orbelle " << ORBELLE_VERSION << "\" \"User Commands\"\n"
       << ".SH NAME\n"
       << Roff(name) << " \\- " << Roff(what) << "\n";
}

void Language(std::ostream& page, const char* who) {
  page << ".SH ENVIRONMENT\n"
       << ".TP\n.BR LANGUAGE \", \" LC_ALL \", \" LC_MESSAGES \", \" LANG\n"
       << Roff(std::string(who) +
               " speaks Japanese under a Japanese locale and under C or POSIX (or when none "
               "is set), English under any other. LANGUAGE is read first, then the first of "
               "LC_ALL, LC_MESSAGES and LANG that is set. Results are the same bytes in both.")
       << "\n";
}

std::string RenderPage() {
  std::ostringstream page;
  Header(page, "ORBELLE-RENDER", "orbelle-render",
         "give a WAV recording a stereo or spatial effect without a window");
  page << ".SH SYNOPSIS\n"
       << ".B orbelle-render\n.I effect input.wav output.wav\n"
       << ".RI [ \\-\\-parameter \" \" value ]...\n.br\n"
       << ".B orbelle-render\n.I effect\n.B \\-\\-output\\-dir\n.I dir\n"
       << ".RB [ \\-j\n.IR n ]\n.RI [ \\-\\-parameter \" \" value ]...\n.IR input.wav ...\n.br\n"
       << ".B orbelle-render\n.RB [ \\-\\-help | \\-\\-list ]\n.RI [ effect ]\n.br\n"
       << ".B orbelle-render \\-\\-version\n"
       << ".SH DESCRIPTION\n"
       << Roff("orbelle-render runs one of the " + EffectCount() +
               " Orbelle effects on a WAV file (RIFF, RF64 or "
               "BW64) of 8-, 16-, 24- or 32-bit PCM, 32- or 64-bit float, A-law or mu-law, mono "
               "or stereo, and writes the result as a stereo WAV file at the source's rate and "
               "width (A-law and mu-law give 16-bit PCM, 64-bit float gives 32-bit float; a result "
               "past 4 GiB is an RF64 file), byte for byte as the desktop program's Build and File "
               "output would with its controls at the same positions.")
       << "\n.PP\n"
       << Roff(
              "Sources of other formats are read through libsndfile: FLAC, MP3, Ogg Vorbis, "
              "Opus, AIFF and AIFF-C, CAF, Wave64, big-endian RIFX and the rest it reads. FLAC "
              "and other lossless integer sources of 8 and 16 bits are processed as the same "
              "samples in a WAV file, wider ones as 24- or 32-bit PCM; float and lossy sources "
              "(MP3, Vorbis, Opus) as the 32-bit floats libsndfile decodes, whose result is a "
              "32-bit float WAV file. An output named .flac, .ogg, .opus or .aiff is written in "
              "that format (FLAC of the result's width, 24 bits for a float result), with the "
              "source's title, artist, album, comment and date where the format holds them.")
       << "\n.PP\n"
       << Roff(
              "Each value is the position of the effect dialog's control; a parameter not given "
              "takes its control's start position. --parameter=value works as well as "
              "--parameter value. Options may stand before or after the file names; after -- "
              "every argument is a file name.")
       << "\n"
       << ".SH OPTIONS\n"
       << ".TP\n.BR \\-h \", \" \\-\\-help \" [\\fIeffect\\fR]\"\n"
       << Roff(
              "How to use the program; with an effect, what the effect does and each "
              "parameter's meaning, unit, range and start.")
       << "\n.TP\n.BR \\-\\-list \" [\\fIeffect\\fR]\"\n"
       << Roff("Every effect with its parameters, ranges and starts; with an effect, as --help.")
       << "\n.TP\n.B \\-\\-version\nThe program's name and version.\n"
       << ".TP\n.BI \\-\\-threads \" n\"\n"
       << Roff("Renders on n threads (1 to 16); without it, on one per usable core.") << "\n"
       << ".TP\n.BI \\-\\-format \" name\"\n"
       << Roff(
              "Writes the result as wav, flac, ogg, opus or aiff whatever the output's name; "
              "standard output (-) carries WAV unless this says otherwise.")
       << "\n.TP\n.BI \\-\\-quality \" n\"\n"
       << Roff("The quality of an Ogg or Opus result, 0 (smallest) to 10 (best); 5 by default.")
       << "\n"
       << ".TP\n.BI \\-\\-output\\-dir \" dir\"\n"
       << Roff("Writes each input to dir/NAME.wav with the same parameters.") << "\n"
       << ".TP\n.BI \\-j \" n\"\n"
       << Roff("With --output-dir: n files at once (by default one per usable core).") << "\n";
  page << ".SH EFFECTS\n";
  for (const EffectDescriptor* effect : AllEffects()) {
    page << ".SS " << Roff(effect->cliName) << " (" << Roff(EffectButtonName(*effect, kEnglish))
         << ")\n"
         << Roff(EffectSummary(*effect, kEnglish)) << "\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      page << ".TP\n.BI \\-\\-" << Roff(parameter.cliName) << " \" " << Roff(RangeOf(parameter))
           << "\"\n"
           << Roff(ParameterDescription(parameter, kEnglish)) << ".\n"
           << Roff("Unit: " + ParameterUnit(parameter, kEnglish) +
                   "; start: " + StartOf(parameter) + ".")
           << "\n";
    }
  }
  page << ".SS Charts\n"
       << Roff(
              "A chart (--left-right, --front-back) is a comma-separated list of INDEX:VALUE "
              "points over its 255 points; consecutive points are joined by straight lines, "
              "as if drawn with the mouse.")
       << "\n"
       << ".SH EXIT STATUS\n"
       << ".TP\n.B 0\nThe result was written.\n"
       << ".TP\n.B 1\n"
       << Roff(
              "The source was refused or the output could not be written; the reason is on "
              "standard error, and no output file is created or changed.")
       << "\n.TP\n.B 2\nA usage error.\n";
  Language(page, "orbelle-render");
  page << ".SH EXAMPLES\n"
       << ".nf\n"
       << Roff("orbelle-render wide-space voice.wav wide.wav --left-wide 45 --right-wide 15")
       << "\n"
       << Roff("orbelle-render hall-echo voice.wav hall.wav --time 50 --level 80") << "\n"
       << Roff("orbelle-render image-rotate song.wav round.wav --direction right --speed 20")
       << "\n"
       << Roff("orbelle-render image-move voice.wav moving.wav --left-right 0:-90,254:90") << "\n"
       << Roff("orbelle-render --help surround") << "\n"
       << Roff("orbelle-render hall-echo song.flac hall.flac --time 30") << "\n"
       << ".fi\n"
       << ".SH SEE ALSO\n"
       << ".BR orbelle (1),\n.BR sox (1),\n.BR ffmpeg (1)\n";
  return page.str();
}

std::string DesktopPage() {
  std::ostringstream page;
  Header(page, "ORBELLE", "orbelle", "give a WAV recording a stereo or spatial effect");
  page << ".SH SYNOPSIS\n.B orbelle\n.RI [ file.wav ]\n"
       << ".SH DESCRIPTION\n"
       << Roff(
              "orbelle opens its main menu: choose an effect, then a WAV file (8- to 32-bit PCM, "
              "32- or 64-bit float, A-law or mu-law, mono or stereo; RF64 and BW64 too) or a "
              "FLAC, MP3, Ogg, Opus, AIFF, CAF or Wave64 file; the "
              "effect's dialog opens with its controls at "
              "their start positions. Build renders the result, Play plays it, Stop stops, "
              "Save output saves it as a WAV file, Menu returns to the main menu. F1 opens the "
              "help. A file given on the command line is the one the open dialog offers.")
       << "\n.SH EFFECTS\n";
  for (const EffectDescriptor* effect : AllEffects()) {
    page << ".TP\n.B " << Roff(EffectButtonName(*effect, kEnglish)) << "\n"
         << Roff(EffectSummary(*effect, kEnglish)) << "\n"
         << Roff(std::string("On the command line: orbelle-render ") + effect->cliName + ".")
         << "\n";
  }
  Language(page, "orbelle");
  page << ".SH SEE ALSO\n.BR orbelle\\-render (1)\n";
  return page.str();
}

bool Write(const std::string& folder, const char* name, const std::string& text) {
  std::ofstream file(folder + "/" + name, std::ios::binary);
  file << text;
  file.close();
  if (file) return true;
  std::fprintf(stderr, "orbelle-manpages: cannot write %s/%s\n", folder.c_str(), name);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelle-manpages FOLDER\n");
    return 2;
  }
  const bool written = Write(argv[1], "orbelle-render.1", RenderPage()) &&
                       Write(argv[1], "orbelle.1", DesktopPage());
  return written ? 0 : 1;
}
