// Sources and results in formats other than WAV, made and read back by the peers that users
// have: lossless files render to exactly what the same samples in WAV render to, lossy ones to
// what libsndfile decodes, and every result format reads back in sox and ffmpeg.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/SampleCodec.h"
#include "audio/WaveBuffer.h"
#include "formats/SoundFileLoad.h"
#include "reference/ReferenceControls.h"
#include "reference/ReferenceEffects.h"

namespace {

const std::string kRender = ShellQuote(ORBELLE_RENDER_PATH);

uint32_t Little(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// A WAV file of ours: its format, as channels, rate, width and kind, and its samples.
struct WavContent {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  bool isFloat = false;
  std::vector<uint8_t> data;

  bool operator==(const WavContent&) const = default;
  uint64_t Frames() const { return data.size() / (channels * bits / 8); }
};

WavContent ReadWav(const std::string& path) {
  const std::vector<uint8_t> file = ReadFileBytes(path);
  WavContent content;
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = Little(&file[at + 4], 4);
    const uint8_t* body = &file[at + 8];
    if (std::memcmp(&file[at], "fmt ", 4) == 0) {
      uint16_t tag = static_cast<uint16_t>(Little(body, 2));
      if (tag == 0xFFFE) tag = static_cast<uint16_t>(Little(body + 24, 2));
      content.channels = static_cast<uint16_t>(Little(body + 2, 2));
      content.rate = Little(body + 4, 4);
      content.bits = static_cast<uint16_t>(Little(body + 14, 2));
      content.isFloat = tag == 3;
    } else if (std::memcmp(&file[at], "data", 4) == 0) {
      const size_t end = std::min<size_t>(file.size(), at + 8 + uint64_t{size});
      content.data.assign(file.begin() + static_cast<long>(at) + 8,
                          file.begin() + static_cast<long>(end));
      break;
    }
    at += 8 + uint64_t{size} + (size & 1u);
  }
  return content;
}

std::vector<float> ReadFloats(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  std::vector<float> floats(bytes.size() / sizeof(float));
  std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
  return floats;
}

std::vector<int32_t> ReadInts(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  std::vector<int32_t> ints(bytes.size() / sizeof(int32_t));
  std::memcpy(ints.data(), bytes.data(), ints.size() * sizeof(int32_t));
  return ints;
}

class OtherFormatsTest : public ::testing::Test {
 protected:
  void Run(const std::string& commandLine) {
    std::string output;
    ASSERT_EQ(RunCommand(commandLine, output), 0) << commandLine << "\n" << output;
  }
  // Runs the command with {wav} and {file} standing for these paths.
  void Make(std::string command, const std::string& wav, const std::string& file) {
    for (const auto& [name, path] : {std::pair{"{wav}", wav}, std::pair{"{file}", file}}) {
      for (size_t at; (at = command.find(name)) != std::string::npos;) {
        command.replace(at, std::strlen(name), ShellQuote(path));
      }
    }
    Run(command);
  }
  void Render(const std::string& effect, const std::string& in, const std::string& out,
              const std::string& options = "") {
    Run(kRender + " " + effect + " " + ShellQuote(in) + " " + ShellQuote(out) + " " + options);
  }
  // The same from standard input, a pipe, whose length nobody gives in advance.
  void RenderPiped(const std::string& effect, const std::string& in, const std::string& out) {
    Run("cat " + ShellQuote(in) + " | " + kRender + " " + effect + " - " + ShellQuote(out));
  }
  std::string Path(const std::string& name) const { return folder.Path(name); }

  // libsndfile's decode of a file's bytes, its size not told, so that no length guessed from
  // the size limits it (libsndfile's own reading of a real pipe overruns a buffer on MP3).
  std::vector<float> LibsndfileDecode(const std::string& path, int& channels, int& rate) {
    struct Bytes {
      std::vector<uint8_t> file;
      sf_count_t at = 0;
    } bytes{ReadFileBytes(path)};
    SF_VIRTUAL_IO io{[](void*) -> sf_count_t { return sf_count_t{1} << 40; },
                     [](sf_count_t offset, int whence, void* data) -> sf_count_t {
                       auto& b = *static_cast<Bytes*>(data);
                       if (whence == SEEK_END) return -1;
                       b.at = whence == SEEK_SET ? offset : b.at + offset;
                       return b.at;
                     },
                     [](void* into, sf_count_t size, void* data) -> sf_count_t {
                       auto& b = *static_cast<Bytes*>(data);
                       const auto left = static_cast<sf_count_t>(b.file.size()) - b.at;
                       const sf_count_t got = std::max<sf_count_t>(0, std::min(size, left));
                       if (got > 0)
                         std::memcpy(into, b.file.data() + b.at, static_cast<size_t>(got));
                       b.at += got;
                       return got;
                     },
                     nullptr, [](void* data) { return static_cast<Bytes*>(data)->at; }};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &bytes);
    std::vector<float> samples;
    if (file != nullptr) {
      channels = info.channels;
      rate = info.samplerate;
      std::vector<float> block(4096 * static_cast<size_t>(info.channels));
      for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;) {
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
      }
      sf_close(file);
    }
    return samples;
  }
  std::vector<float> FfmpegFloats(const std::string& path) {
    const std::string raw = Path("ffmpeg.f32");
    Run("ffmpeg -v error -y -i " + ShellQuote(path) + " -f f32le " + ShellQuote(raw));
    return ReadFloats(raw);
  }
  std::vector<int32_t> PeerInts(const std::string& command) {
    const std::string raw = Path("peer.s32");
    Run(command + " " + ShellQuote(raw));
    return ReadInts(raw);
  }
  std::string Probe(const std::string& path, const std::string& entries) {
    std::string output;
    EXPECT_EQ(RunCommand("ffprobe -v error -select_streams a:0 -show_entries " + entries +
                             " -of default=nw=1:nk=1 " + ShellQuote(path),
                         output),
              0);
    return output;
  }

  ScratchFolder folder;
};

struct PeerFile {
  const char* name;
  const char* sourceOptions;  // sox's options for the WAV the file is made from
  const char* make;           // the peer's command from {wav} to {file}
  const char* extension;
};

// Lossless formats: the result of each effect equals that of the WAV holding the same samples,
// read from the file and from a pipe.
TEST_F(OtherFormatsTest, LosslessFilesRenderAsTheirSamplesInWav) {
  const PeerFile cases[] = {
      {"FLAC 16-bit stereo by sox", "-b 16 -c 2", "sox {wav} {file}", "flac"},
      {"FLAC 24-bit mono by ffmpeg", "-b 24 -c 1", "ffmpeg -v error -i {wav} -c:a flac {file}",
       "flac"},
      {"FLAC 8-bit stereo by flac", "-b 8 -c 2", "flac --silent -o {file} {wav}", "flac"},
      {"AIFF 16-bit mono by sox", "-b 16 -c 1", "sox {wav} {file}", "aiff"},
      {"AIFF 24-bit stereo by ffmpeg", "-b 24 -c 2",
       "ffmpeg -v error -i {wav} -c:a pcm_s24be {file}", "aiff"},
      {"AIFF 32-bit stereo by sox", "-b 32 -c 2", "sox {wav} {file}", "aiff"},
      {"AIFF-C float by sox", "-e floating-point -b 32 -c 2", "sox {wav} {file}", "aifc"},
      {"CAF 16-bit by ffmpeg", "-b 16 -c 2", "ffmpeg -v error -i {wav} -c:a pcm_s16le {file}",
       "caf"},
      {"Wave64 24-bit by sox", "-b 24 -c 2", "sox {wav} {file}", "w64"},
      {"big-endian RIFX by sox", "-b 16 -c 2", "sox {wav} -B {file}", "wav"},
  };
  for (const PeerFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = Path("source.wav");
    const std::string file = Path(std::string(c.name) + "." + c.extension);
    Run("sox -n -r 44100 " + std::string(c.sourceOptions) + " " + ShellQuote(wav) +
        " synth 1.5 whitenoise gain -2");
    Make(c.make, wav, file);
    for (const char* effect : {"hall-echo", "image-move", "chorus", "phase-invert"}) {
      SCOPED_TRACE(effect);
      Render(effect, wav, Path("from-wav.wav"));
      Render(effect, file, Path("from-file.wav"));
      RenderPiped(effect, file, Path("from-pipe.wav"));
      const WavContent expected = ReadWav(Path("from-wav.wav"));
      ASSERT_GT(expected.Frames(), 0u);
      EXPECT_TRUE(ReadWav(Path("from-file.wav")) == expected);
      EXPECT_TRUE(ReadWav(Path("from-pipe.wav")) == expected);
    }
  }
}

// Lossy formats give the floats libsndfile decodes, as a 32-bit float source (the reference's
// rule), for every effect; that decode is ffmpeg's within 1e-4 of full scale, frame for frame.
TEST_F(OtherFormatsTest, LossyFilesRenderTheFloatsLibsndfileDecodes) {
  const PeerFile cases[] = {
      {"MP3 by lame", "", "lame --quiet {wav} {file}", "mp3"},
      {"MP3 by ffmpeg", "", "ffmpeg -v error -i {wav} {file}", "mp3"},
      // A decoder that guessed this file's length from its size would stop at the guess.
      {"VBR MP3 without a length tag", "", "lame --quiet -V 2 -t {wav} {file}", "mp3"},
      {"Ogg Vorbis by oggenc", "", "oggenc -Q -o {file} {wav}", "ogg"},
      {"Ogg Vorbis by ffmpeg", "", "ffmpeg -v error -i {wav} -c:a libvorbis {file}", "ogg"},
      {"Opus by opusenc", "", "opusenc --quiet {wav} {file}", "opus"},
  };
  constexpr float kTolerance = 1e-4f;
  for (const PeerFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = Path("source.wav");
    const std::string file = Path(std::string(c.name) + "." + c.extension);
    Run("sox -n -r 48000 -b 16 -c 2 " + ShellQuote(wav) + " synth 2 sine 100-6000 gain -4");
    Make(c.make, wav, file);
    int channels = 0;
    int rate = 0;
    const std::vector<float> decoded = LibsndfileDecode(file, channels, rate);
    const std::vector<float> peer = FfmpegFloats(file);
    ASSERT_EQ(decoded.size(), peer.size());
    float largest = 0;
    for (size_t i = 0; i < peer.size(); ++i)
      largest = std::max(largest, std::fabs(decoded[i] - peer[i]));
    EXPECT_LT(largest, kTolerance);
    const reference::RefWave source =
        reference::DecodedLossySource(decoded, channels, static_cast<uint32_t>(rate));
    for (const std::string& effect : reference::EffectNames()) {
      SCOPED_TRACE(effect);
      reference::RefWave expected = reference::PreparedResult(source);
      ASSERT_TRUE(reference::Render(effect, source, expected, reference::StartParams(effect)));
      const WavContent wanted{.channels = 2,
                              .rate = expected.rate,
                              .bits = 32,
                              .isFloat = true,
                              .data = expected.bytes};
      Render(effect, file, Path("from-file.wav"));
      RenderPiped(effect, file, Path("from-pipe.wav"));
      EXPECT_TRUE(ReadWav(Path("from-file.wav")) == wanted);
      EXPECT_TRUE(ReadWav(Path("from-pipe.wav")) == wanted);
    }
  }
}

struct ResultFormat {
  const char* extension;
  bool lossless;
};

// Every result format reads back in sox and ffmpeg as what it should be: the lossless ones with
// the WAV result's samples (a float result in FLAC by the 24-bit scale's rule), the lossy ones
// as long as it and close to it.
TEST_F(OtherFormatsTest, ResultsInEachFormatReadBackBySoxAndFfmpeg) {
  const struct {
    const char* name;
    const char* sourceOptions;
  } sources[] = {{"16-bit stereo", "-b 16 -c 2"},
                 {"24-bit mono", "-b 24 -c 1"},
                 {"8-bit stereo", "-b 8 -c 2"},
                 {"float stereo", "-e floating-point -b 32 -c 2"}};
  const ResultFormat formats[] = {{"flac", true}, {"aiff", true}, {"ogg", false}, {"opus", false}};
  for (const auto& source : sources) {
    const std::string wav = Path("source.wav");
    Run("sox -n -r 48000 " + std::string(source.sourceOptions) + " " + ShellQuote(wav) +
        " synth 1.5 sine 200-5000 gain -3");
    Render("wide-space", wav, Path("result.wav"));
    const WavContent expected = ReadWav(Path("result.wav"));
    // The WAV result's samples as 32-bit integers, as the peers give lossless files.
    std::vector<int32_t> wanted;
    const size_t width = expected.bits / 8;
    for (size_t at = 0; at + width <= expected.data.size(); at += width) {
      const uint8_t* p = &expected.data[at];
      int32_t value = 0;
      if (expected.isFloat) {
        value = Float32Codec::Read(p) * 256;
      } else if (expected.bits == 8) {
        value = (p[0] - 128) * (1 << 24);
      } else {
        value = static_cast<int32_t>(Little(p, static_cast<int>(width)) << (32 - expected.bits));
      }
      wanted.push_back(value);
    }
    for (const ResultFormat& format : formats) {
      SCOPED_TRACE(std::string(source.name) + " into " + format.extension);
      const std::string result = Path(std::string("result.") + format.extension);
      Render("wide-space", wav, result);
      EXPECT_EQ(Probe(result, "stream=channels,sample_rate"), "48000\n2\n");
      const bool floatAiff = expected.isFloat && std::string(format.extension) == "aiff";
      if (floatAiff) {
        std::vector<float> floats(expected.data.size() / sizeof(float));
        std::memcpy(floats.data(), expected.data.data(), expected.data.size());
        EXPECT_EQ(FfmpegFloats(result), floats);
        continue;
      }
      if (format.lossless) {
        EXPECT_EQ(PeerInts("ffmpeg -v error -y -i " + ShellQuote(result) + " -f s32le"), wanted);
        EXPECT_EQ(PeerInts("sox " + ShellQuote(result) + " -t s32"), wanted);
        continue;
      }
      const std::vector<float> heard = FfmpegFloats(result);
      ASSERT_EQ(heard.size(), wanted.size());
      double error = 0;
      double signal = 0;
      for (size_t i = 0; i < heard.size(); ++i) {
        const double x = wanted[i] / 2147483648.0;
        error += (heard[i] - x) * (heard[i] - x);
        signal += x * x;
      }
      // Within 20 dB of the result: a lossy coding, not a wrong or shifted signal.
      EXPECT_LT(error, signal * 1e-2);
    }
    EXPECT_EQ(Probe(Path("result.flac"), "stream=codec_name"), "flac\n");
    EXPECT_EQ(Probe(Path("result.ogg"), "stream=codec_name"), "vorbis\n");
    EXPECT_EQ(Probe(Path("result.opus"), "stream=codec_name"), "opus\n");
    const std::string flacBits = expected.isFloat ? "24" : std::to_string(expected.bits);
    EXPECT_EQ(Probe(Path("result.flac"), "stream=bits_per_raw_sample"), flacBits + "\n");
  }
}

// The tags a source carries reach every result format that holds them.
TEST_F(OtherFormatsTest, TagsReachTheResultsThatHoldThem) {
  const std::string wav = Path("source.wav");
  const std::string tagged = Path("tagged.flac");
  Run("sox -n -r 44100 -b 16 -c 2 " + ShellQuote(wav) + " synth 0.5 sine 440");
  Run("ffmpeg -v error -i " + ShellQuote(wav) +
      " -metadata title=Nocturne -metadata artist=Ensemble -metadata album=Evenings " +
      ShellQuote(tagged));
  for (const char* extension : {"flac", "ogg", "wav"}) {
    SCOPED_TRACE(extension);
    const std::string result = Path(std::string("result.") + extension);
    Render("phase-invert", tagged, result);
    EXPECT_EQ(Probe(result, "stream_tags=title,artist,album:format_tags=title,artist,album"),
              "Nocturne\nEnsemble\nEvenings\n");
  }
  // The WAV result's LIST chunk stands before its samples, which are those of an untagged run;
  // from a pipe, whose header is written again at the end, it is the same file.
  Render("phase-invert", wav, Path("untagged.wav"));
  EXPECT_TRUE(ReadWav(Path("result.wav")) == ReadWav(Path("untagged.wav")));
  RenderPiped("phase-invert", tagged, Path("piped.wav"));
  EXPECT_EQ(ReadFileBytes(Path("piped.wav")), ReadFileBytes(Path("result.wav")));
  // A WAV source's LIST chunk reaches a FLAC result, never a WAV one.
  const std::string taggedWav = Path("tagged.wav");
  Run("ffmpeg -v error -i " + ShellQuote(wav) + " -metadata title=Nocturne " +
      ShellQuote(taggedWav));
  Render("phase-invert", taggedWav, Path("from-wav.flac"));
  EXPECT_EQ(Probe(Path("from-wav.flac"), "stream_tags=title:format_tags=title"), "Nocturne\n");
  Render("phase-invert", taggedWav, Path("from-wav.wav"));
  EXPECT_EQ(ReadFileBytes(Path("from-wav.wav")), ReadFileBytes(Path("untagged.wav")));
  Render("phase-invert", tagged, Path("result.aiff"));
  std::string output;
  ASSERT_EQ(RunCommand("ffprobe -v error -show_entries format_tags=title -of default=nw=1:nk=1 " +
                           ShellQuote(Path("result.aiff")),
                       output),
            0);
  EXPECT_EQ(output, "Nocturne\n");
}

// Standard output carries WAV unless --format names another; a wrong name or quality is a
// usage error.
TEST_F(OtherFormatsTest, StandardOutputTakesTheFormatNamed) {
  const std::string wav = Path("source.wav");
  Run("sox -n -r 44100 -b 16 -c 2 " + ShellQuote(wav) + " synth 0.5 sine 440");
  Render("phase-invert", wav, Path("result.wav"));
  Run(kRender + " phase-invert " + ShellQuote(wav) + " - --format flac > " +
      ShellQuote(Path("piped.flac")));
  Run("flac --silent -d -f -o " + ShellQuote(Path("decoded.wav")) + " " +
      ShellQuote(Path("piped.flac")));
  EXPECT_TRUE(ReadWav(Path("decoded.wav")) == ReadWav(Path("result.wav")));
  Run(kRender + " phase-invert " + ShellQuote(wav) + " - > " + ShellQuote(Path("piped.wav")));
  EXPECT_EQ(ReadFileBytes(Path("piped.wav")), ReadFileBytes(Path("result.wav")));
  for (const char* wrong : {"--format mp4", "--quality 11", "--quality -1", "--format"}) {
    SCOPED_TRACE(wrong);
    std::string output;
    EXPECT_EQ(RunCommand(kRender + " phase-invert " + ShellQuote(wav) + " " +
                             ShellQuote(Path("x.flac")) + " " + wrong,
                         output),
              2)
        << output;
  }
}

// What no reader takes is refused with what was found and how to convert it; a result format
// that cannot hold the result says why, and nothing is written.
TEST_F(OtherFormatsTest, RefusalsSayWhatTheFileHoldsAndWriteNothing) {
  const std::string text = Path("notes.txt");
  WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o', '\n'});
  const std::string surround = Path("surround.flac");
  Run("sox -n -r 44100 -b 16 -c 3 " + ShellQuote(surround) + " synth 0.2 sine 440");
  const std::string wav = Path("source.wav");
  Run("sox -n -r 44100 -b 16 -c 2 " + ShellQuote(wav) + " synth 0.2 sine 440");
  const std::string cut = Path("cut.flac");
  Run("sox -n -r 44100 -b 16 -c 2 " + ShellQuote(Path("long.flac")) + " synth 3 whitenoise");
  Run("head -c 60000 " + ShellQuote(Path("long.flac")) + " > " + ShellQuote(cut));
  const std::string out = Path("out.wav");
  const std::string notes16 = Path("notes-16bit.wav");
  // The sox and the ffmpeg command of a refusal's last line.
  const auto Conversions = [](const std::string& in, const std::string& soxOptions,
                              const std::string& ffmpegOptions, const std::string& converted,
                              const std::string& either) {
    return "sox " + ShellQuote(in) + " " + soxOptions + " " + ShellQuote(converted) + either +
           "ffmpeg -i " + ShellQuote(in) + " " + ffmpegOptions + " " + ShellQuote(converted);
  };
  const struct {
    const char* language;
    std::string input;
    std::string output;
    std::string message;
  } cases[] = {
      {"ja_JP.UTF-8", text, out,
       text +
           " はWAVファイルではありません\norbelle-render: このファイルの形式: libsndfile "
           "でも読めない形式（Format not recognised.）\norbelle-render: sox か ffmpeg で 16 "
           "ビット PCM に変換すると使えます: " +
           Conversions(text, "-b 16", "-c:a pcm_s16le", notes16, " または ")},
      {"en_US.UTF-8", text, out,
       text +
           " is not a WAV file\norbelle-render: The file holds a format that libsndfile does "
           "not read either (Format not recognised.)\norbelle-render: Converted to 16-bit "
           "PCM by sox or ffmpeg it can be used: " +
           Conversions(text, "-b 16", "-c:a pcm_s16le", notes16, " or ")},
      {"en_US.UTF-8", surround, out,
       surround +
           " is in a format that is not supported\norbelle-render: The file holds 3 "
           "channels of 16-bit PCM\norbelle-render: Mixed down to stereo by sox or "
           "ffmpeg it can be used: " +
           Conversions(surround, "-c 2", "-ac 2", Path("surround-stereo.wav"), " or ")},
      {"en_US.UTF-8", cut, out, "The structure of the file " + cut + " is damaged"},
      {"en_US.UTF-8", wav, Path("out.opus"),
       Path("out.opus") + " cannot be written: Opus holds only results at 8000, 12000, 16000, "
                          "24000 or 48000 Hz: resample the source first (sox IN -r 48000 OUT) or "
                          "write .ogg or .flac"},
      {"ja_JP.UTF-8", wav, Path("out.opus"),
       Path("out.opus") + " に書き込むことができません: Opus に書けるのは "
                          "8000・12000・16000・24000・48000 Hz の結果だけです。先に sox IN -r "
                          "48000 OUT で変換するか、.ogg か .flac に書いてください"},
  };
  // The desktop's whole load refuses the file cut short as the stream does.
  CWaveBuffer wave;
  EXPECT_EQ(LoadSoundFile(wave, cut).status, LoadStatus::BadStructure);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string output;
    EXPECT_EQ(RunCommand("LANGUAGE= LC_ALL=" + std::string(c.language) + " " + kRender +
                             " phase-invert " + ShellQuote(c.input) + " " + ShellQuote(c.output),
                         output),
              1);
    EXPECT_EQ(output, "orbelle-render: " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
}

}  // namespace
