// Writes the manual pages orbelle-render(1) and orbelle(1) into the folder given on the
// command line, from the effects' parameter table and the option table, so the pages cannot
// drift from the programs. Run by the build, with the date the pages carry.
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

#include "cli/EffectTexts.h"
#include "cli/GeneratedFile.h"
#include "cli/OptionTable.h"
#include "effects/EffectRegistry.h"

namespace {

// Each page is built whole in memory as a string of man macros and then handed to
// WriteGeneratedFile. RenderPage and DesktopPage write their sections in reading order to a string
// stream and share Header, Options, Language, Kernels and Files. Text from the effect and option
// tables passes through Roff, while macros and font escapes are written raw; markup sent through
// Roff would be printed as text. Language and Kernels write entries without a heading, so the
// ENVIRONMENT heading has to come before them.
constexpr Language kEnglish = Language::English;

// Text for roff: backslashes escaped, every character past ASCII by its code point, and a
// line that would start with a control character guarded.
std::string Roff(const std::string& text) {
  std::string out;
  // The index moves on by a whole UTF-8 sequence at a time, so no continuation byte of valid text
  // is taken for a character of its own.
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\\') {
        out += "\\e";
      } else if (byte == '-') {
        // A bare "-" may be set as a typographic hyphen; "\-" keeps option names and commands as
        // they are typed.
        out += "\\-";
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence: 0xF0 and up four bytes, 0xE0 and up three,
    // the rest two. The text has to be valid UTF-8, as a stray continuation byte would count as
    // the lead of a pair.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    // The mask drops the lead byte's length bits. For "é", bytes C3 A9, the length is 2 and the
    // mask 0x1F, which leaves 3; the loop then makes (3 << 6) | 0x29 = 0xE9, written as \[u00E9].
    unsigned codePoint = byte & (0x3F >> (length - 1));
    // The second condition keeps a sequence cut off by the end of the text from being read past
    // it.
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // The longest result has six hexadecimal digits, ten characters in all, so it fits with its
    // terminating null.
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\[u%04X]", codePoint);
    out += escaped;
    i += length;
  }
  // "\&" prints nothing but stops roff from taking the line for a request. Only the start of the
  // whole text is guarded, so a text with line breaks in it has to be passed line by line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The values a parameter takes, in the form they are typed on the command line. A chart has only
// its pattern here; StartOf gives the limits of its two numbers.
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

// StartText's wording, to which a chart adds its limits, since RangeOf shows none for it. Indices
// count from 0, so a chart of 255 points gives "INDEX 0..254".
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
  // The position in the table is the number itself, so "no" has to stay first and no word may be
  // skipped. The words reach twenty; from 21 on the count is written in figures.
  static constexpr const char* kWords[] = {
      "no",       "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  const size_t count = AllEffects().size();
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// Hyphenation is off, so no command, effect or option name is split across two lines (the
// "\\-" that Roff writes for each "-" is no break point).
void Header(std::ostream& page, const char* title, const std::string& date, const char* name,
            const char* what) {
  // The title and the date go in unescaped, the date between quotes, so a quote in it would end
  // the argument early. The NAME line keeps the "name \- description" form that the whatis index
  // is made from.
  page << ".TH " << title << " 1 \"" << date << "\" \"Orbelle " << ORBELLE_VERSION
       << "\" \"User Commands\"\n"
       << ".nh\n"
       << ".SH NAME\n"
       << Roff(name) << " \\- " << Roff(what) << "\n";
}

// Writes a heading and plain paragraphs. The paragraphs go through Roff, so they cannot hold
// markup: a backslash in them is printed as a backslash. The title is written as it stands.
void Section(std::ostream& page, const char* title, std::initializer_list<const char*> paragraphs) {
  page << ".SH " << title << "\n";
  bool first = true;
  for (const char* paragraph : paragraphs) {
    // The heading already begins a paragraph, so the separator goes only between two of them.
    if (!first) page << ".PP\n";
    page << Roff(paragraph) << "\n";
    first = false;
  }
}

// Writes the whole OPTIONS section, heading included, from either program's table. An optional
// value stands in brackets, as in "-h, --help [effect]", and a required one without them, as in
// "-j n".
void Options(std::ostream& page, std::span<const OptionRow> options) {
  page << ".SH OPTIONS\n";
  for (const OptionRow& row : options) {
    // .TP takes the next input line as the entry's tag and what follows as its indented text. The
    // names and the value therefore have to stay on one line, and the break comes just before the
    // description.
    page << ".TP\n";
    if (row.shortName != nullptr) page << "\\fB" << Roff(row.shortName) << "\\fR";
    // The comma needs both names, as a row may have only a short or only a long one.
    if (row.shortName != nullptr && row.longName != nullptr) page << ", ";
    if (row.longName != nullptr) page << "\\fB" << Roff(row.longName) << "\\fR";
    if (row.valueName != nullptr) {
      const bool optional = row.value == OptionValue::OptionalEffect;
      page << (optional ? " [\\fI" : " \\fI") << Roff(row.valueName)
           << (optional ? "\\fR]" : "\\fR");
    }
    page << "\n" << Roff(row.description) << "\n";
  }
}

// Where the packages put what the programs read; an installation from source has them under
// its own prefix instead.
std::string Installed(const char* relative) { return "/usr/" + std::string(relative); }

// The FILES section, the same on both pages. ORBELLE_DATA_DIR and ORBELLE_LV2_DIR have to be
// string literals relative to /usr: the first is joined to the file names by the compiler, and
// Installed puts "/usr/" before each path. .TQ adds a second tag to the same entry, so the two
// help files share one description.
void Files(std::ostream& page) {
  page << ".SH FILES\n"
       << ".TP\n.I $XDG_CONFIG_HOME/orbelle/presets/EFFECT/NAME.preset\n"
       << Roff(
              "A preset, saved by the desktop program or written by hand (~/.config when "
              "XDG_CONFIG_HOME is not set): one line per parameter, NAME = VALUE, with the "
              "command line's names and values; lines starting with # are comments, and a "
              "parameter left out takes its start position.")
       << "\n"
       << ".TP\n.I " << Roff(Installed(ORBELLE_DATA_DIR "/orbelle/orbelle.html")) << "\n.TQ\n.I "
       << Roff(Installed(ORBELLE_DATA_DIR "/orbelle/orbelle.en.html")) << "\n"
       << Roff(
              "The help, in Japanese and in English, with every effect and parameter; the "
              "desktop program opens it with F1.")
       << "\n.TP\n.I " << Roff(Installed(ORBELLE_LV2_DIR)) << "\n"
       << Roff(
              "The effects as LV2 plug-ins (package orbelle-lv2), for hosts such as Ardour "
              "and Audacity.")
       << "\n"
       << Roff(
              "Installed from source, these lie under the installation's prefix instead of "
              "/usr.")
       << "\n";
}

// One entry without a heading, so it has to follow .SH ENVIRONMENT or another entry of that
// section.
void Kernels(std::ostream& page) {
  page << ".TP\n.B ORBELLE_KERNELS\n"
       << Roff(
              "baseline, avx2 or avx512: the instruction set of the vector kernels, never a "
              "wider one than the processor runs. By default the widest it runs (AVX-512 with "
              "its F, BW, VL and DQ parts, AVX2, or SSE2). Results are the same bytes with "
              "every one.")
       << "\n";
}

// The entry for the locale variables, with who as the subject of its first sentence. Within this
// namespace the function's name hides the Language type from here on, so the code below passes
// kEnglish, which has to be declared above this point.
void Language(std::ostream& page, const char* who) {
  // .BR sets its arguments in bold and roman by turns, so the names are bold and the quoted commas
  // between them are not.
  page << ".TP\n.BR LANGUAGE \", \" LC_ALL \", \" LC_MESSAGES \", \" LANG\n"
       << Roff(std::string(who) +
               " speaks Japanese under a Japanese locale, English under C, POSIX or C.UTF-8, "
               "when none is set and under any other. The locale is the first of LC_ALL, "
               "LC_MESSAGES and LANG that is set; where it is not C, LANGUAGE goes before it. "
               "Under C every text is ASCII. Results are the same bytes in both.")
       << "\n";
}

// Builds the command-line program's page. Options and effects are read from their tables, so a new
// row appears by itself; the prose around them is fixed text and has to be kept in step with the
// programs by hand.
std::string RenderPage(const std::string& date) {
  std::ostringstream page;
  Header(page, "ORBELLE-RENDER", date, "orbelle-render",
         "give a WAV recording a stereo or spatial effect without a window");
  // The synopsis is markup throughout, so it bypasses Roff and its hyphens are escaped by hand.
  // The alternating macros join their arguments without a space, hence the quoted blank between
  // "--parameter" and "value". Each .br ends one form of the command.
  page << ".SH SYNOPSIS\n"
       << ".B orbelle\\-render\n.I effect input.wav output.wav\n"
       << ".RI [ \\-\\-parameter \" \" value ]...\n.br\n"
       << ".B orbelle\\-render\n.I effect\n.B \\-\\-output\\-dir\n.I dir\n"
       << ".RB [ \\-j\n.IR n ]\n.RI [ \\-\\-parameter \" \" value ]...\n.IR input.wav ...\n.br\n"
       << ".B orbelle\\-render\n.RB [ \\-\\-help | \\-\\-list ]\n.RI [ effect ]\n.br\n"
       << ".B orbelle\\-render \\-\\-list\\-presets\n.I effect\n.br\n"
       << ".B orbelle\\-render \\-\\-version\n"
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
       << "\n";
  Options(page, RenderOptions());
  page << ".SH EFFECTS\n";
  for (const EffectDescriptor* effect : AllEffects()) {
    // The name to type comes first, with the desktop program's button name in parentheses, so a
    // reader can match the two programs.
    page << ".SS " << Roff(effect->cliName) << " (" << Roff(EffectButtonName(*effect, kEnglish))
         << ")\n"
         << Roff(EffectSummary(*effect, kEnglish)) << "\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      // .BI sets the option in bold and the range in italics. The blank that separates them is
      // inside the quotes, because the macro would otherwise join the two.
      page << ".TP\n.BI \\-\\-" << Roff(parameter.cliName) << " \" " << Roff(RangeOf(parameter))
           << "\"\n"
           << Roff(ParameterDescription(parameter, kEnglish)) << ".\n"
           << Roff("Unit: " + ParameterUnit(parameter, kEnglish) +
                   "; start: " + StartOf(parameter) + ".")
           << "\n";
    }
  }
  // This stands after the loop because it holds for charts of more than one effect. The option
  // names and the 255 points are fixed text here, while StartOf reads the count from the table, so
  // a change there has to be repeated here.
  page << ".SS Charts\n"
       << Roff(
              "A chart (--left-right, --front-back) is a comma-separated list of INDEX:VALUE "
              "points over its 255 points; consecutive points are joined by straight lines, "
              "as if drawn with the mouse.")
       << "\n";
  // A comma between the literals begins a new paragraph; without it the compiler joins two
  // paragraphs into one. The leading "-" of some comes out of Roff as "\-", an ordinary character
  // at the start of a line.
  Section(
      page, "INPUT AND OUTPUT",
      {"A source file is read a window of a few megabytes at a time and the result is written "
       "while it is rendered, so a run takes a few tens of megabytes whatever the length of the "
       "file.",
       "- as input reads the source from standard input, and so does any input that is a pipe, "
       "a named pipe (/dev/stdin, <(...), a FIFO, waited for until a writer opens it) or a "
       "character device: it streams in the same bounded memory and gives the same bytes. A "
       "pipe's length is known only where it ends, so a declared data size larger than what "
       "arrives (the placeholder that sox or ffmpeg leave when they write to a pipe) ends the "
       "source there. image-move, whose charts span the whole source, reads a pipe of unknown "
       "length whole into memory first and says so where it would not fit.",
       "- as output writes the result to standard output, which then carries nothing else. The "
       "result's header gets its sizes last where the output can seek; where it cannot (a pipe, "
       "a device) its RIFF and data sizes are 0xFFFFFFFF, which readers take as \"up to the "
       "end\". A character device, a pipe, a socket or a terminal by whatever name (/dev/stdout, "
       "/dev/fd/N, >(...)) gets the bytes straight through; a folder, a named socket or a block "
       "device is refused.",
       "A file output is written to an unnamed file in its folder and named only when complete, "
       "so an interrupted run leaves the earlier file as it was and nothing beside it. A "
       "replaced file keeps its owner, group, permission bits (without set-user-ID, set-group-ID "
       "and sticky) and extended attributes; a symbolic link as output replaces the file it "
       "leads to and stays; a file the caller may not write is refused."});
  // The "ten times a second" matches the 100 ms of kRedrawInterval in LiveProgress.cpp and has to
  // change with it.
  Section(page, "PROGRESS AND NOTES",
          {"While it renders, orbelle-render shows its progress on standard error when standard "
           "error is a terminal: one line, redrawn at most ten times a second and wiped at the "
           "end, with the share done, the source's position, the time taken and the time left "
           "(from a pipe of unknown length the position and the time taken). In batch mode "
           "each finished file gets a line and below them stands the progress of the source "
           "that has run longest. -S shows it wherever standard error goes; -q leaves it out, "
           "with the notes below.",
           "No effect clips: a value outside the range that the result's samples hold (8, 16 or "
           "24 bits; a 32-bit result holds 24-bit values) is stored wrapped, which sounds like a "
           "loud click. After a run that wrapped any, standard error says how many (for the "
           "echoes, every tap whose sum wrapped counts) and which control lowers them, and the "
           "exit status stays 0. A float result keeps values beyond full scale unwrapped; they "
           "are counted the same way and named as having gone over full scale. A float source's "
           "values beyond full scale (and infinities and NaN) are read limited, and how many were "
           "is said after the render.",
           "A source whose data chunk declares more bytes than the file holds is read to its end "
           "in whole frames; unless the size is a pipe writer's placeholder, standard error notes "
           "that the file ended early, and the exit status stays 0."});
  Section(page, "BATCH MODE",
          {"With --output-dir each input is written to dir/NAME.wav, n files at once. A source "
           "that fails is reported, each message naming its source, and the others are still "
           "done. Two sources of the same name, and a result that would replace its own source "
           "or another source of the batch (by any name or link), are refused. Killed or "
           "stopped by a signal, the batch leaves only whole results. The exit status is 0 when "
           "every result was written, 1 when any source failed."});
  // The short sentences are written without Roff, as they hold no hyphen, backslash or leading
  // dot.
  page << ".SH EXIT STATUS\n"
       << ".TP\n.B 0\nThe result was written.\n"
       << ".TP\n.B 1\n"
       << Roff(
              "The source was refused or the output could not be written; the reason is on "
              "standard error, and no output file is created or changed. In batch mode: some "
              "source failed.")
       << "\n.TP\n.B 2\nA usage error.\n";
  // Only the heading is written here; the two calls after it supply the entries, and Files then
  // opens a section of its own.
  page << ".SH ENVIRONMENT\n";
  Language(page, "orbelle-render");
  Kernels(page);
  Files(page);
  // .nf turns line filling off, so each command keeps its own line, and .fi turns it on again
  // before the next section. Each command goes through Roff separately. In the image-move example
  // 0 and 254 are the first and last of the 255 points, so the straight line from -90 to 90 passes
  // 0 at index 127.
  page << ".SH EXAMPLES\n"
       << ".nf\n"
       << Roff("orbelle-render wide-space voice.wav wide.wav --left-wide 45 --right-wide 15")
       << "\n"
       << Roff("orbelle-render hall-echo voice.wav hall.wav --time 50 --level 80") << "\n"
       << Roff("orbelle-render image-rotate song.wav round.wav --direction right --speed 20")
       << "\n"
       << Roff("orbelle-render image-move voice.wav moving.wav --left-right 0:-90,254:90") << "\n"
       << Roff("orbelle-render hall-echo --output-dir echoed --time 30 recordings/*.wav") << "\n"
       << Roff("orbelle-render hall-echo voice.wav hall.wav --preset large-hall --time 40") << "\n"
       << Roff("sox input.flac -t wav - | orbelle-render phase-invert - - > inverted.wav") << "\n"
       << Roff("orbelle-render --help surround") << "\n"
       << Roff("orbelle-render hall-echo song.flac hall.flac --time 30") << "\n"
       << ".fi\n"
       << ".SH SEE ALSO\n"
       << ".BR orbelle (1),\n.BR sox (1),\n.BR ffmpeg (1)\n";
  return page.str();
}

// Builds the desktop program's page. It names each effect with its summary and command-line name
// but leaves out the parameters, which the other page lists.
std::string DesktopPage(const std::string& date) {
  std::ostringstream page;
  Header(page, "ORBELLE", date, "orbelle", "give a WAV recording a stereo or spatial effect");
  page << ".SH SYNOPSIS\n.B orbelle\n.RI [ options ]\n.RI [ file.wav ]\n"
       << ".SH DESCRIPTION\n"
       << Roff(
              "orbelle opens its main menu: choose an effect, then a WAV file (8- to 32-bit PCM, "
              "32- or 64-bit float, A-law or mu-law, mono or stereo; RF64 and BW64 too) or a "
              "FLAC, MP3, Ogg, Opus, AIFF, CAF or Wave64 file; the "
              "effect's dialog opens with its controls at "
              "their start positions. Build renders the result, Play plays it, Stop stops, "
              "Save output saves it as a WAV file, Menu returns to the main menu. F1 opens the "
              "help. A file given on the command line is the one the open dialog offers. The "
              "window menu (Alt+Space) saves the controls as a preset (Ctrl+Shift+S), loads one "
              "(Ctrl+Shift+O) and returns them to their start positions (Ctrl+Shift+R); "
              "orbelle-render --preset uses the same files.")
       << "\n.PP\n"
       << Roff(
              "orbelle needs a graphical session; without one, orbelle-render applies the same "
              "effects.")
       << "\n";
  Options(page, DesktopOptions());
  page << ".SH EFFECTS\n";
  for (const EffectDescriptor* effect : AllEffects()) {
    page << ".TP\n.B " << Roff(EffectButtonName(*effect, kEnglish)) << "\n"
         << Roff(EffectSummary(*effect, kEnglish)) << "\n"
         << Roff(std::string("On the command line: orbelle-render ") + effect->cliName + ".")
         << "\n";
  }
  page << ".SH ENVIRONMENT\n";
  Language(page, "orbelle");
  // This entry is on this page alone; orbelle-render's page has the --threads option for the same
  // purpose.
  page << ".TP\n.B ORBELLE_THREADS\n"
       << Roff(
              "The number of threads a Build renders on (1 to 16); by default one per usable "
              "core.")
       << "\n";
  Kernels(page);
  Files(page);
  page << ".SH SEE ALSO\n.BR orbelle\\-render (1)\n";
  return page.str();
}

}  // namespace

// Takes the folder and the date, and returns 2 for a wrong number of arguments, 1 when a page
// could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbelle-manpages FOLDER DATE\n");
    return 2;
  }
  // The date is printed as given, without a check of its form. No clock is read, so the same
  // arguments and tables give the same pages.
  const std::string date = argv[2];
  // When the first page fails, the second is neither built nor written. WriteGeneratedFile has
  // already named the file on standard error, so only the exit status is left to set.
  const bool written =
      WriteGeneratedFile("orbelle-manpages", argv[1], "orbelle-render.1", RenderPage(date)) &&
      WriteGeneratedFile("orbelle-manpages", argv[1], "orbelle.1", DesktopPage(date));
  return written ? 0 : 1;
}
