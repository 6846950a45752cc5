// The rows of the two programs' options.
#include "cli/OptionTable.h"

namespace {

// Two constant tables hold what is said about each program's options, and two functions hand them
// out as spans. Each row gives the short name, the long name, the kind of value, the value's name
// and the description, with nullptr for a name it lacks. Descriptions are plain text, because the
// manual pages pass them through Roff, which prints markup as it stands. Some repeat numbers kept
// elsewhere: the default quality is kDefaultQuality in RenderRequest, and ten redraws a second
// come from kRedrawInterval, so these have to change together.
constexpr OptionRow kRenderOptions[] = {
    {"-h", "--help", OptionValue::OptionalEffect, "effect",
     "How to use the program; with an effect, what the effect does and each parameter's "
     "meaning, unit, range and start."},
    {nullptr, "--list", OptionValue::OptionalEffect, "effect",
     "Every effect with its parameters, ranges and starts; with an effect, that effect's."},
    {nullptr, "--version", OptionValue::None, nullptr, "The program's name and version."},
    {nullptr, "--threads", OptionValue::Word, "n",
     "Renders on n threads (1 to 16); without it, on one per usable core (the process's CPU "
     "affinity and cgroup CPU quota)."},
    {nullptr, "--output-dir", OptionValue::Folder, "dir",
     "Batch mode: writes each input to dir/NAME.wav with the same parameters; dir is created "
     "when missing."},
    {"-j", nullptr, OptionValue::Word, "n",
     "With --output-dir: n files at once (by default one per usable core)."},
    {"-q", "--quiet", OptionValue::None, nullptr,
     "No notes after a render that went well (wraps, values beyond full scale, a source that "
     "ended early) and no progress line; refusals and failures are still said."},
    {"-S", "--show-progress", OptionValue::None, nullptr,
     "The progress line wherever standard error goes, a line each time it changes; without "
     "it the line is shown only on a terminal, redrawn in place at most ten times a second: "
     "the share done, the source's position, the time taken and the time left."},
    {nullptr, "--dry-run", OptionValue::None, nullptr,
     "Prints each input and the file it would give on standard output, and the refusals "
     "known before a render on standard error; reads, makes and writes nothing."},
    {nullptr, "--format", OptionValue::Word, "name",
     "Writes the result as wav, flac, ogg, opus or aiff whatever the output's name (with "
     "--output-dir, with that extension); standard output (-) carries WAV unless this says "
     "otherwise."},
    {nullptr, "--quality", OptionValue::Word, "n",
     "The quality of an Ogg or Opus result, 0 (smallest) to 10 (best); 5 by default."},
    {nullptr, "--preset", OptionValue::Word, "name",
     "Starts from the effect's preset of that name: the user's own, else a factory one. "
     "Parameters given on the command line win over it, wherever they stand."},
    {nullptr, "--list-presets", OptionValue::OptionalEffect, "effect",
     "The effect's presets, the factory ones with their titles, then the user's with their "
     "files; a file that cannot be read is named on standard error and left out."},
};

// "-platform" is Qt's own spelling with one hyphen. It takes the long name's place all the same,
// and the manual page prints it unchanged.
constexpr OptionRow kDesktopOptions[] = {
    {"-h", "--help", OptionValue::None, nullptr,
     "How to use the program; printed before any window is made, so it needs no display."},
    {nullptr, "--version", OptionValue::None, nullptr, "The program's name and version."},
    {nullptr, "-platform", OptionValue::Word, "name",
     "The Qt platform plug-in to show the windows with (xcb, wayland, offscreen), as "
     "QT_QPA_PLATFORM chooses it."},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. The tables have
// static storage, so callers may keep the span as long as the program runs.
std::span<const OptionRow> RenderOptions() { return kRenderOptions; }
std::span<const OptionRow> DesktopOptions() { return kDesktopOptions; }
