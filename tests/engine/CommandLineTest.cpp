// orbelle-render as a user runs it: exit statuses, messages, and no output on failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "RenderRun.h"
#include "TestSupport.h"
#include "audio/WaveFile.h"
#include "cli/CommandLine.h"
#include "cli/EffectTexts.h"
#include "cli/RenderCommand.h"
#include "cli/SystemReasons.h"
#include "cli/TerminalColumns.h"
#include "effects/EffectRegistry.h"
#include "stream/StreamFile.h"

namespace {

// Runs the built renderer through a shell against small generated sources and compares exit
// status, text and files with what a user should get: 0 for a result, 1 for a refused source or
// target, 2 for a wrong command line. Each fixture test starts with a fresh scratch folder holding
// a stereo and a mono source; a run leaves its text in output, which the next run replaces, so it
// must be checked or copied in between. The tests outside the fixture call column counting, help
// texts, argument parsing and the streaming render directly in this process.
class CommandLineTest : public ::testing::Test {
 protected:
  // Both sources last 800 / 8000 = 0.1 second, which keeps the many runs quick. The mono value
  // -2560 is -10 × 256, a whole number of 8-bit steps on a 16-bit scale. The target is not created
  // here, so a test can take its existence as proof that a run wrote it.
  void SetUp() override {
    CWaveBuffer wave;
    FillWave(wave, 2, 8000, 16, std::vector<int32_t>(2 * 800, 1200));
    RecordingReporter reporter;
    ASSERT_TRUE(SaveWave(wave, stereo, reporter));
    FillWave(wave, 1, 8000, 8, std::vector<int32_t>(800, -2560));
    ASSERT_TRUE(SaveWave(wave, mono, reporter));
  }

  // The arguments go to the shell as they stand, so a caller quotes what must stay one word. The
  // locale is inherited from the test process: tests that compare Japanese text through this
  // method rely on surroundings that select Japanese, and the others should use RunIn.
  int Run(const std::string& arguments) {
    return RunCommand(std::string(ORBELLE_RENDER_PATH) + " " + arguments, output);
  }

  // Runs under a locale of English or Japanese (see scripts/make-test-locales.sh).
  int RunIn(const char* locale, const std::string& arguments) {
    // LC_ALL outranks LC_MESSAGES and LANG, but gettext looks at LANGUAGE first for translations,
    // so all are cleared to keep the caller's settings out. An empty locale leaves LC_ALL empty
    // too, which POSIX treats as not set.
    return RunCommand(std::string("env LANGUAGE= LC_MESSAGES= LANG= LC_ALL=") + locale + " " +
                          ORBELLE_RENDER_PATH + " " + arguments,
                      output);
  }

  // Must stay ahead of the paths below: members are initialised in the order of their declaration,
  // and each path is made from this folder.
  ScratchFolder folder;
  const std::string stereo = folder.Path("stereo.wav");
  const std::string mono = folder.Path("mono.wav");
  const std::string out = folder.Path("out.wav");
  std::string output;
};

TEST_F(CommandLineTest, EveryEffectRendersAtItsDefaults) {
  for (const EffectDescriptor* descriptor : AllEffects()) {
    const char* effect = descriptor->cliName;
    // The silence checked next is part of the contract: a plain successful run prints nothing,
    // neither a note on wrapped samples nor progress.
    EXPECT_EQ(Run(std::string(effect) + " " + stereo + " " + out), 0) << effect << output;
    EXPECT_EQ(output, "") << effect;
    const auto bytes = ReadFileBytes(out);
    // A plain PCM file has 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header,
    // together 44. It is an ASSERT because the next check reads the first four bytes.
    ASSERT_GE(bytes.size(), 44u) << effect;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  }
}

TEST_F(CommandLineTest, UsageErrorsNameTheParameterAndWriteNothing) {
  // Most numbers lie one step outside their range: 61 and -1 for 0..60, 91 for -90..90, 0 and 17
  // for 1..16. Chart index 255 is one past 254, the highest index the chart test uses, and "0:0,"
  // ends in a comma with no point after it.
  const struct {
    std::string arguments;
    std::string mention;
  } cases[] = {
      {"", "Usage"},
      {"echo " + stereo + " " + out, "Unknown effect"},
      {"wide-space " + stereo, "Usage"},
      {"wide-space " + stereo + " " + out + " --left-wide 61", "--left-wide must be 0..60"},
      {"wide-space " + stereo + " " + out + " --left-wide=-1", "--left-wide must be 0..60"},
      {"wide-space " + stereo + " " + out + " --left-wide 3.5", "--left-wide"},
      {"wide-space " + stereo + " " + out + " --left-wide", "needs a value"},
      {"wide-space " + stereo + " " + out + " --speed 20", "no parameter --speed"},
      {"pitch-split " + stereo + " " + out + " --low-side up", "left or right"},
      {"image-move " + stereo + " " + out + " --left-right 0:-91", "--left-right"},
      {"image-move " + stereo + " " + out + " --front-back 255:0", "--front-back"},
      {"image-move " + stereo + " " + out + " --front-back 0:0,", "--front-back"},
      {"street-echo " + stereo + " " + out + " --pan3 91", "--pan3 must be -90..90"},
      {"chorus " + stereo + " " + out + " --threads 0", "--threads must be 1..16"},
      {"chorus " + stereo + " " + out + " --threads=17", "--threads must be 1..16"},
      {"chorus " + stereo + " " + out + " --threads", "--threads needs a value: 1..16"},
  };
  for (const auto& c : cases) {
    // The mentions are English, so the locale is fixed here instead of being inherited.
    EXPECT_EQ(RunIn("en_US.UTF-8", c.arguments), 2) << c.arguments;
    EXPECT_EQ(output.rfind("orbelle-render: ", 0), 0u) << output;
    EXPECT_NE(output.find(c.mention), std::string::npos) << c.arguments << "\n" << output;
    // Even the usage message has to fit one line, so that a log or a calling script gets one line
    // per mistake.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
  }
}

TEST_F(CommandLineTest, RefusedSourcesExitOneAndLeaveTheTargetAlone) {
  // The expected texts below take SystemReason from this process while the command runs in its
  // own; the whole message is compared, so both must word the system's reason in the same
  // language.
  SpeakProgramLanguageInSystemReasons();
  const std::string text = folder.Path("notes.txt");
  WriteFileBytes(text, {'h', 'i', '\n'});
  const std::string empty = folder.Path("empty.wav");
  // A well-formed file with a valid format and a data chunk of zero bytes. It is refused for
  // having no sound, which is a different message from the one for a file that is no WAV.
  WriteFileBytes(empty, RiffWave([] {
                   std::vector<uint8_t> chunks;
                   AppendChunk(chunks, "fmt ", PcmFormatBody(1, 8000, 16));
                   AppendChunk(chunks, "data", {});
                   return chunks;
                 }()));
  // Known content in the target makes a truncated, replaced or deleted file show up after each
  // refused run.
  WriteFileBytes(out, {'k', 'e', 'e', 'p'});
  const struct {
    std::string arguments;
    // The check adds the program's name to the first line; a message of several lines carries it
    // in its own text for the others. The suggested name drops the source's extension: notes.txt
    // becomes notes-16bit.wav.
    std::string message;
  } cases[] = {
      {"wide-space " + text + " " + out,
       text +
           " はWAVファイルではありません\norbelle-render: このファイルの形式: libsndfile "
           "でも読めない形式（Format not recognised.）\norbelle-render: sox か ffmpeg で 16 "
           "ビット PCM に変換すると使えます: sox '" +
           text + "' -b 16 '" + text.substr(0, text.rfind('.')) + "-16bit.wav' または ffmpeg -i '" +
           text + "' -c:a pcm_s16le '" + text.substr(0, text.rfind('.')) + "-16bit.wav'"},
      {"wide-space " + folder.Path("none.wav") + " " + out,
       folder.Path("none.wav") + " を開くことができません: " + SystemReason(ENOENT)},
      {"power-stereo " + mono + " " + out, "モノラル音声には効果がありません"},
      {"surround " + mono + " " + out, "モノラル音声には効果がありません"},
      {"chorus " + empty + " " + out, empty + " には音声データがありません"},
      {"chorus " + stereo + " " + folder.Path("no/such/folder.wav"),
       folder.Path("no/such/folder.wav") + " に書き込むことができません: " + SystemReason(ENOENT)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), 1) << c.arguments;
    EXPECT_EQ(output, "orbelle-render: " + c.message + "\n") << c.arguments;
    EXPECT_EQ(ReadFileBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  }
  // The five are the two sources from SetUp, notes.txt, empty.wav and the target. A sixth entry
  // would be a temporary file left behind by a refused run.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 5);
}

TEST_F(CommandLineTest, EqualsFormAndSpaceFormGiveTheSameFile) {
  ASSERT_EQ(Run("image-rotate " + stereo + " " + out + " --speed=20 --direction=right"), 0);
  const auto first = ReadFileBytes(out);
  ASSERT_EQ(Run("image-rotate " + stereo + " " + out + " --direction right --speed 20"), 0);
  EXPECT_EQ(ReadFileBytes(out), first);
  // The number of threads may change the speed but not one byte of the result.
  ASSERT_EQ(Run("image-rotate " + stereo + " " + out + " --threads 3 --speed 20 --direction right"),
            0);
  EXPECT_EQ(ReadFileBytes(out), first);
  // Guards the comparisons above: if the options were parsed and then ignored, those files would
  // be equal as well, but they would also equal this one made at the defaults.
  ASSERT_EQ(Run("image-rotate " + stereo + " " + out), 0);
  EXPECT_NE(ReadFileBytes(out), first);
}

// The same failing command under an English and a Japanese locale: the same exit status, the
// texts of each language, and each line naming the program.
TEST_F(CommandLineTest, FailuresSpeakTheLocalesLanguage) {
  const std::string none = folder.Path("none.wav");
  // The texts are fragments to be found in the output, not whole messages, so paths and further
  // lines can surround them. The status stands once per case because it may not depend on the
  // language.
  const struct {
    std::string arguments;
    int status;
    std::string japanese;
    std::string english;
  } cases[] = {
      {"power-stereo " + mono + " " + out, 1, "モノラル音声には効果がありません",
       "There is no effect on a mono sound"},
      {"chorus " + stereo + " " + folder.Path("no/such/folder.wav"), 1,
       "folder.wav に書き込むことができません: ", "folder.wav cannot be written: "},
      {"wide-space " + stereo, 2, "使い方: orbelle-render 効果", "Usage: orbelle-render EFFECT"},
      {"echo " + stereo + " " + out, 2, "効果 'echo' はありません。効果: wide-space",
       "Unknown effect 'echo'; effects: wide-space"},
      {"wide-space " + stereo + " " + out + " --left-wide 61", 2,
       "--left-wide は 0..60、'61' は使えません", "--left-wide must be 0..60, not '61'"},
      {"wide-space " + stereo + " " + out + " --left-wide", 2,
       "--left-wide には値が必要です: 0..60", "--left-wide needs a value: 0..60"},
      {"pitch-split " + stereo + " " + out + " --low-side up", 2, "left または right",
       "left or right"},
      {"wide-space " + stereo + " " + out + " --speed 20", 2,
       "wide-space にはパラメーター --speed がありません", "wide-space has no parameter --speed"},
      {"wide-space " + stereo + " " + out + " extra", 2, "使えない引数 'extra'",
       "Unexpected argument 'extra'"},
      {"wide-space --output-dir " + folder.Path("batch"), 2, "入力.wav がありません",
       "No INPUT.wav given"},
  };
  for (const auto& c : cases) {
    // C and C.UTF-8 name no language, and both are expected to give English; the UTF-8 in the
    // second must not be taken as a wish for Japanese.
    for (const auto& [locale, text] :
         {std::pair{"ja_JP.UTF-8", c.japanese}, std::pair{"en_US.UTF-8", c.english},
          std::pair{"C", c.english}, std::pair{"C.UTF-8", c.english}}) {
      EXPECT_EQ(RunIn(locale, c.arguments), c.status) << locale << " " << c.arguments;
      EXPECT_EQ(output.rfind("orbelle-render: ", 0), 0u) << locale << " " << output;
      EXPECT_NE(output.find(text), std::string::npos) << locale << " " << c.arguments << "\n"
                                                      << output;
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
  // The system's reason in the language of the rest: Japanese under a Japanese locale, English
  // under any other, a German one too.
  const std::string cannotWrite = "chorus " + stereo + " " + folder.Path("no/such/folder.wav");
  // The reason after the colon is worded by the system, which needs the Japanese locale installed;
  // hence the hint printed on a mismatch. The newline at the end of the expected text makes sure
  // that nothing follows the reason.
  EXPECT_EQ(RunIn("ja_JP.UTF-8", cannotWrite), 1);
  EXPECT_NE(
      output.find("に書き込むことができません: そのようなファイルやディレクトリはありません\n"),
      std::string::npos)
      << output << "(without the locale ja_JP.UTF-8: scripts/make-test-locales.sh)";
  // The same system error reached by the other way, opening a source instead of creating a target,
  // since the two have messages of their own.
  const std::string cannotOpen = "chorus " + folder.Path("none.wav") + " " + out;
  EXPECT_EQ(RunIn("ja_JP.UTF-8", cannotOpen), 1);
  EXPECT_NE(output.find(
                "none.wav を開くことができません: そのようなファイルやディレクトリはありません\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(RunIn("en_US.UTF-8", cannotOpen), 1);
  EXPECT_NE(output.find("none.wav cannot be opened: No such file or directory\n"),
            std::string::npos)
      << output;
  for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    EXPECT_EQ(RunIn(locale, cannotWrite), 1);
    EXPECT_NE(output.find("folder.wav cannot be written: No such file or directory\n"),
              std::string::npos)
        << locale << " " << output;
  }
}

// Under C, or with no locale set (ssh, cron, containers), everything the program says is
// English and ASCII, which a terminal of the C locale shows.
TEST_F(CommandLineTest, TheCLocaleGetsEnglishInAscii) {
  const std::string notWave = folder.Path("notes.txt");
  WriteFileBytes(notWave, {'h', 'i', '\n'});
  // Help, version, usage errors and refused sources are mixed so that each kind of text is
  // covered. The loop after it adds the help of every registered effect, so a new effect is
  // covered without a change here.
  std::vector<std::string> commands = {"--help",
                                       "--list",
                                       "--version",
                                       "",
                                       "wide-space " + notWave + " " + out,
                                       "power-stereo " + mono + " " + out,
                                       "wide-space " + stereo + " " + out + " --left-wide 61",
                                       "image-move " + stereo + " " + out + " --left-right 0:-91"};
  for (const EffectDescriptor* effect : AllEffects()) {
    commands.push_back(std::string("--help ") + effect->cliName);
  }
  for (const char* locale : {"C", "POSIX", ""}) {
    for (const std::string& command : commands) {
      // The exit status is left unchecked on purpose of the mixed list, where some commands
      // succeed and others fail; the bytes printed are what counts.
      RunIn(locale, command);
      // Where char is signed, a byte of 0x80 or more is negative and would pass a plain comparison
      // with 0x80, so it is made unsigned first.
      EXPECT_TRUE(std::all_of(output.begin(), output.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
          << "LC_ALL=" << locale << " " << command << "\n"
          << output;
    }
    // Empty output would pass the check for ASCII, so one text that must be there is looked for as
    // well.
    RunIn(locale, "--help");
    EXPECT_NE(output.find("Usage:"), std::string::npos) << locale;
  }
}

TEST(TerminalColumnsTest, WideCharactersTakeTwo) {
  const struct {
    std::string text;
    size_t columns;
    // Bytes and columns differ in UTF-8: "a経過" takes 1 + 2 + 2 = 5 columns but 1 + 3 + 3 = 7
    // bytes. A cut has to fall between characters, so the result may be narrower than asked but
    // not wider.
    size_t firstFive;  // bytes of the start that fits five columns
  } cases[] = {
      {"", 0, 0},
      {"orbelle", 7, 5},
      {"効果: wide", 10, 7},    // 効果 take four columns, the colon the fifth
      {"ｴｺｰ", 3, 9},            // half-width katakana take one each
      {"µ-law", 5, 6},          // two bytes, one column
      {"残り 0:00:04", 12, 7},  // 残り take four, the space the fifth
      {"a経過", 5, 7},
      {"ab経過", 6, 5},  // 過 would pass five: cut before it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalColumns(c.text), c.columns) << c.text;
    EXPECT_EQ(FirstColumns(c.text, 5), c.text.substr(0, c.firstFive)) << c.text;
  }
}

TEST_F(CommandLineTest, TheHelpFitsEightyColumns) {
  for (const char* locale : {"C", "ja_JP.UTF-8"}) {
    ASSERT_EQ(RunIn(locale, "-h"), 0);
    size_t begin = 0;
    // The condition finds the end of the line and the step moves begin just past that newline, so
    // each pass sees one line without its newline.
    for (size_t end; (end = output.find('\n', begin)) != std::string::npos; begin = end + 1) {
      const std::string line = output.substr(begin, end - begin);
      // Columns are measured, not bytes: a line of 40 kanji has 120 bytes in UTF-8 and still fits
      // 80 columns exactly.
      EXPECT_LE(TerminalColumns(line), 80u) << locale << ": " << line;
    }
  }
}

// Options stand anywhere; "--" ends them; -h is --help; --help EFFECT and --list EFFECT
// describe one effect; --version names the program and its version.
TEST_F(CommandLineTest, OptionsFollowTheUsualConventions) {
  // The options stand before the effect here, so the parser has to take 20 as the value of --speed
  // and not as the effect's name.
  ASSERT_EQ(Run("--speed 20 image-rotate --direction=right " + stereo + " " + out), 0) << output;
  const auto anywhere = ReadFileBytes(out);
  ASSERT_EQ(Run("image-rotate " + stereo + " " + out + " --direction right --speed 20"), 0);
  EXPECT_EQ(ReadFileBytes(out), anywhere);
  // Without this the result of the runs above would still be there, and the later check that a
  // refused run writes no target would fail.
  std::filesystem::remove(out);
  // After "--", a name that looks like an option is a file name.
  ASSERT_EQ(RunCommand("cd " + ShellQuote(folder.Root()) + " && " + ORBELLE_RENDER_PATH +
                           " image-rotate -- stereo.wav --speed",
                       output),
            0)
      << output;
  // The command changes into the folder first so that the bare name begins with dashes; a full
  // path would begin with a slash and prove nothing about "--".
  EXPECT_TRUE(std::filesystem::exists(folder.Path("--speed")));
  EXPECT_EQ(Run("image-rotate -x " + stereo + " " + out), 2);
  EXPECT_FALSE(std::filesystem::exists(out));

  ASSERT_EQ(RunIn("en_US.UTF-8", "-h"), 0);
  const std::string help = output;
  ASSERT_EQ(RunIn("en_US.UTF-8", "--help"), 0);
  EXPECT_EQ(output, help);
  EXPECT_NE(help.find("--version"), std::string::npos);
  ASSERT_EQ(RunIn("en_US.UTF-8", "--help surround"), 0);
  const std::string surround = output;
  EXPECT_NE(surround.find("--left-delay"), std::string::npos);
  // The name of another effect must be absent, which tells the help of one effect from the full
  // list.
  EXPECT_EQ(surround.find("wide-space"), std::string::npos);
  // Together with the form used above these are four spellings of one request, and all must give
  // the same bytes.
  for (const char* asked : {"--list surround", "--help=surround", "--list=surround"}) {
    ASSERT_EQ(RunIn("en_US.UTF-8", asked), 0) << asked;
    EXPECT_EQ(output, surround) << asked;
  }
  EXPECT_EQ(Run("--help=echo"), 2);
  EXPECT_EQ(Run("--help echo"), 2);
  ASSERT_EQ(Run("--version"), 0);
  // Just the program's name is compared, so a new version number does not break the test.
  EXPECT_EQ(output.rfind("orbelle-render ", 0), 0u) << output;
}

// A run whose stored values left the sample range still succeeds, and says on standard error
// how many wrapped (in a float result: went over full scale) and what lowers them; a run
// without wraps says nothing.
TEST_F(CommandLineTest, WrappedSamplesAreCountedAfterASuccessfulRun) {
  CWaveBuffer wave;
  RecordingReporter reporter;
  // Three left samples at -32768, which turn positive, one past the range, when negated.
  std::vector<int32_t> edges(2 * 100, 500);
  // Even positions are the left channel of the interleaved samples. Frames 0 and 99 are the first
  // and the last of the 100, so a count that misses either end of the buffer shows.
  for (int frame : {0, 7, 99}) edges[2 * frame] = -32768;
  FillWave(wave, 2, 8000, 16, edges);
  const std::string edgesPath = folder.Path("edges.wav");
  ASSERT_TRUE(SaveWave(wave, edgesPath, reporter));
  // Doubled, 20000 wraps in every sample of both channels, echoes or not.
  FillWave(wave, 2, 8000, 16, std::vector<int32_t>(2 * 800, 20000));
  const std::string loudPath = folder.Path("loud.wav");
  ASSERT_TRUE(SaveWave(wave, loudPath, reporter));
  // Float keeps what it is given: full scale -1.0 negated is one step beyond full scale, kept.
  wave.SetFormat(2, 8000, 32, SampleKind::kFloat);
  ASSERT_TRUE(wave.ResizeFrames(100));
  // -8388608 is -2^23, which is -1.0 on the 24-bit scale. Negated it is 8388608, one more than the
  // largest 24-bit value 8388607; a float can hold it, so it is counted as over full scale but not
  // wrapped.
  for (uint32_t frame : {0u, 7u, 99u}) wave.PutSample(frame, -8388608, 1);
  const std::string floatEdgesPath = folder.Path("float-edges.wav");
  ASSERT_TRUE(SaveWave(wave, floatEdgesPath, reporter));

  // The advice depends on the effect: those run here with --input-level are told to lower it,
  // while phase-invert is told to lower the source's volume or weaken the effect.
  const std::string lowerInput = "入力レベル (--input-level) を下げてください。\n";
  const std::string lowerSource = "元の音声の音量を下げるか、効果を弱めてください。\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string note;
  };
  // The silent cases mark the limits of the count. Inverting the right side turns 500 into -500,
  // which fits, and chorus at its default level keeps 20000 within the range.
  const Case cases[] = {
      {{"phase-invert", edgesPath, out},
       "orbelle-render: 3 個のサンプル値が範囲を超えて折り返しました。" + lowerSource},
      {{"phase-invert", edgesPath, out, "--side", "right"}, ""},
      {{"chorus", loudPath, out, "--input-level", "200"},
       "orbelle-render: 1600 個のサンプル値が範囲を超えて折り返しました。" + lowerInput},
      {{"surround", loudPath, out, "--input-level", "200", "--left-level", "0", "--right-level",
        "0", "--left-depth", "0", "--right-depth", "0"},
       "orbelle-render: 1600 個のサンプル値が範囲を超えて折り返しました。" + lowerInput},
      {{"chorus", loudPath, out}, ""},
      {{"phase-invert", floatEdgesPath, out},
       "orbelle-render: 3 個のサンプル値がフルスケールを超えました。" + lowerSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
    // RunRenderer keeps the two output streams apart, which Run does not: the note belongs on
    // standard error, and standard output has to stay empty for scripts that read it.
    const RunOutcome run = RunRenderer(c.arguments);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, c.note);
    EXPECT_GE(ReadFileBytes(out).size(), 44u);
  }
  EXPECT_EQ(RunIn("en_US.UTF-8", "phase-invert " + edgesPath + " " + out), 0);
  EXPECT_EQ(output,
            "orbelle-render: 3 sample values went past the sample range and wrapped. Lower the "
            "source's volume or make the effect weaker.\n");
  // Has to remain the last run before the target is loaded below, since that check reads the float
  // result this run writes.
  EXPECT_EQ(RunIn("en_US.UTF-8", "phase-invert " + floatEdgesPath + " " + out), 0);
  EXPECT_EQ(output,
            "orbelle-render: 3 sample values went over full scale. Lower the source's volume or "
            "make the effect weaker.\n");
  CWaveBuffer result;
  ASSERT_TRUE(LoadWave(result, out).Loaded());
  float kept;
  // A stereo frame of 32-bit floats takes 2 × 4 = 8 bytes, so this offset is the left sample of
  // frame 99, the last one set to -1.0. Copying the bytes avoids reading a float through a pointer
  // to bytes.
  std::memcpy(&kept, result.Data() + 99 * 8, sizeof kept);
  // Exactly 1.0 shows that the negated sample was stored as it is, not limited to the largest
  // value below full scale.
  EXPECT_EQ(kept, 1.0f);
}

TEST_F(CommandLineTest, ListAndHelpGoToStandardOutput) {
  ASSERT_EQ(RunIn("en_US.UTF-8", "--list"), 0);
  // The two spaces after a name are part of the match: they keep "--front-back" from being found
  // in the row of "--front-back5". The entry with INDEX:VALUE stands for the parameters given as a
  // chart of points.
  for (const char* expected : {"wide-space", "--left-wide  0..60  (default 30)", "street-echo",
                               "--front-back5  -90..90  (default -90)", "--side  left or right",
                               "--front-back  INDEX:VALUE"}) {
    EXPECT_NE(output.find(expected), std::string::npos) << expected;
  }
  ASSERT_EQ(RunIn("en_US.UTF-8", "--help"), 0);
  EXPECT_NE(output.find("Usage:"), std::string::npos);
  ASSERT_EQ(RunIn("ja_JP.UTF-8", "--help"), 0);
  EXPECT_NE(output.find("使い方:"), std::string::npos);
}

// --help EFFECT in both languages: the effect's summary, then every parameter with its range,
// start, unit and description, none left in English when the run speaks Japanese.
TEST(EffectHelpTest, EveryParameterWithItsUnitInBothLanguages) {
  EXPECT_TRUE(EveryEffectTextIsTranslated());
  // The language is a setting of the whole process and the loop below changes it, so the one found
  // is kept and put back at the end for the tests that follow.
  const Language before = ProgramLanguage();
  for (const Language language : {Language::Japanese, Language::English}) {
    SetProgramLanguage(language);
    const std::string unitMark = language == Language::Japanese ? "、単位: " : "; unit: ";
    for (const EffectDescriptor* effect : AllEffects()) {
      const std::string help = EffectHelpText(*effect);
      EXPECT_NE(help.find(EffectSummary(*effect, language)), std::string::npos) << help;
      for (const ParameterSpec& parameter : effect->parameters) {
        // The spaces on both sides make this the start of a parameter's row, not a mention of the
        // name elsewhere or the beginning of a longer name.
        const std::string line = "  --" + std::string(parameter.cliName) + "  ";
        const size_t at = help.find(line);
        ASSERT_NE(at, std::string::npos) << effect->cliName << " " << parameter.cliName;
        // A row is two lines of the help: the inner find gives the newline that ends the first
        // line, the outer one the newline that ends the second. The range and unit or the
        // description may therefore stand on either.
        const std::string row = help.substr(at, help.find('\n', help.find('\n', at) + 1) - at);
        const std::string unit = ParameterUnit(parameter, language);
        EXPECT_FALSE(unit.empty()) << parameter.cliName;
        // The closing bracket is matched too, so the unit has to be the last thing in the brackets
        // and cannot be just the start of a longer one.
        EXPECT_NE(row.find(unitMark + unit + ")"), std::string::npos) << row;
        EXPECT_NE(row.find(ParameterDescription(parameter, language)), std::string::npos) << row;
        if (language == Language::Japanese) {
          // A missing translation that fell back to the English text would still be found in the
          // help, so the two are compared directly.
          EXPECT_NE(ParameterDescription(parameter, language), parameter.description.english);
        }
      }
    }
  }
  SetProgramLanguage(before);
}

TEST(ChartArgumentTest, PointsAreJoinedAsStrokes) {
  const struct {
    std::string argument;
    // Between two points the value runs in a straight line and loses its fraction: from 0:0 to
    // 3:10, index 1 is 3.33 and gives 3, index 2 is 6.67 and gives 6. Given in the opposite order
    // the points are the same. From 127:0 to 254:180, index 190 is 180 × 63 / 127 = 89.3 and gives
    // 89. A lone point changes its own index, and of two at one index the later wins.
    std::map<int, int32_t> expected;  // index -> value; others keep the start value
  } cases[] = {
      {"--front-back=0:0,3:10", {{0, 0}, {1, 3}, {2, 6}, {3, 10}, {4, 180}}},
      {"--front-back=3:10,0:0", {{0, 0}, {1, 3}, {2, 6}, {3, 10}}},
      {"--front-back=7:5", {{6, 180}, {7, 5}, {8, 180}}},
      {"--front-back=0:180,127:0,254:180", {{0, 180}, {127, 0}, {254, 180}, {190, 89}}},
      {"--left-right=0:-90,254:90", {{0, -90}, {127, 0}, {254, 90}}},
      {"--front-back=5:50,5:60", {{5, 60}}},
  };
  for (const auto& c : cases) {
    RenderRequest request;
    std::string error;
    // Parsing alone is tested, so the two file names need not exist. The request is new for each
    // case, which leaves the indexes no stroke touches at their start value of 180.
    ASSERT_TRUE(ParseCommandLine({"image-move", "in.wav", "out.wav", c.argument}, request, error))
        << c.argument << ": " << error;
    // The values follow the order of the effect's parameters, where --left-right comes before
    // --front-back.
    const size_t chart = c.argument.rfind("--left-right", 0) == 0 ? 0 : 1;
    for (const auto& [index, value] : c.expected) {
      EXPECT_EQ(request.values[chart].points[index], value) << c.argument << " index " << index;
    }
  }
}

// orbelle-render reads its source a window at a time: a file cut short under it ends the run
// as changed, with status 1 and the message, and the target keeps what it held, with nothing
// left beside it.
TEST(ChangedSourceTest, ASourceCutShortWhileItIsStreamedLeavesTheTargetAsItWas) {
  ScratchFolder folder;
  const std::string path = folder.Path("source.wav");
  CWaveBuffer wave;
  // Longer than what the reader keeps of the file from reading its headers.
  FillWave(wave, 2, 8000, 16, std::vector<int32_t>(2 * 40000, 1200));
  RecordingReporter reporter;
  ASSERT_TRUE(SaveWave(wave, path, reporter));
  const std::string output = folder.Path("out.wav");
  const std::vector<uint8_t> earlier = {'k', 'e', 'p', 't'};
  ASSERT_TRUE(WriteFileBytes(output, earlier));

  // Cuts the source once the first window is written.
  class CutAfterFirstWindow : public ProgressText {
   public:
    // Stands in for the progress display, which lets the test act at a known point in the middle
    // of a render without a second thread or a wait.
    explicit CutAfterFirstWindow(const std::string& path) : m_path(path) {}
    void SetText(const std::string& text) override {
      // The hook depends on the wording of the progress text. If that no longer began with "[1/",
      // the source would stay whole and the status expected below would not come. Cutting again at
      // a repeated text does no harm, as the length is the same.
      if (text.rfind("[1/", 0) == 0) {
        // The samples take 40000 × 4 = 160000 bytes, so a file of 100 bytes has lost nearly all of
        // them, while the render expects the length it read at the start.
        EXPECT_EQ(truncate(m_path.c_str(), 100), 0);
      }
    }

   private:
    std::string m_path;
  } cutter(path);
  RenderContext context{reporter, &cutter};
  const EffectDescriptor& effect = *FindEffect("hall-echo");
  TargetSink target(output);
  // Windows of 1000 frames split the 40000 into 40, so most of the source is still to be read when
  // the cut comes.
  const FileStreamOutcome outcome =
      RenderFileStream(effect, StartValues(effect), path, target, context, 1000);
  // The headers were read before the cut, so loading counts as successful and the failure has to
  // be reported by the stream's status instead.
  EXPECT_TRUE(outcome.loaded.Loaded());
  EXPECT_EQ(outcome.stream.status, StreamStatus::SourceCut);
  EXPECT_EQ(ReadFileBytes(output), earlier);
  // The listing shows that no partly written file stays beside the target after the render has
  // been given up.
  EXPECT_EQ(FolderEntries(folder.Root().string()),
            (std::vector<std::string>{"out.wav", "source.wav"}));
  const std::string text = ChangedSourceText(path);
  // This test does not set the program's language, so either wording is accepted.
  EXPECT_TRUE(text == path + " は読み込み中に変更されました" ||
              text == path + " changed while it was being read")
      << text;
}

}  // namespace
