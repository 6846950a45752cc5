// Every text about reading a WAV file in one place, in both of the program's languages.
#include "messages/LoadMessages.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "language/Language.h"

namespace {

// A text in the program's two languages.
struct Wording {
  const char* japanese;
  const char* english;
  // The language is asked for at each call, so the constexpr tables can hold both wordings and
  // nothing here has to be rebuilt when the program's language is set.
  std::string Text() const { return InProgramLanguage(japanese, english); }
};

struct StatusText {
  LoadStatus status;
  Wording wording;
};

// LoadFailureText searches these rows for the result's status and takes the matching one as its
// first line. A status without a row yields an empty text, so a new kind of failure needs its row
// here as well as its enumerator.
constexpr StatusText kFailureTexts[] = {
    {LoadStatus::CannotOpen, {"{path} を開くことができません", "{path} cannot be opened"}},
    {LoadStatus::NotWave, {"{path} はWAVファイルではありません", "{path} is not a WAV file"}},
    {LoadStatus::BadStructure,
     {"{path} のファイルの構造が異常です", "The structure of the file {path} is damaged"}},
    {LoadStatus::UnsupportedFormat,
     {"{path} は対応していない形式です", "{path} is in a format that is not supported"}},
    {LoadStatus::TooLong,
     {"{path} は長すぎるため処理できません", "{path} is too long to be processed"}},
    {LoadStatus::NoData, {"{path} には音声データがありません", "{path} has no sound data"}},
    {LoadStatus::OutOfMemory,
     {"{path} を読み込むためのメモリが足りません", "There is not enough memory to read {path}"}},
};

// The tag is compared with LoadResult::encoding; the wording may hold {bits}, the one field that
// EncodingText supplies to these rows.
struct EncodingName {
  uint16_t tag;
  Wording wording;
};

constexpr EncodingName kEncodingNames[] = {
    {0x0002, {"ADPCM", "ADPCM"}},
    {0x0003, {"{bits} ビット浮動小数点", "{bits}-bit floating point"}},
    {0x0006, {"A-law", "A-law"}},
    {0x0007, {"µ-law", "mu-law"}},
    {0x0011, {"IMA ADPCM", "IMA ADPCM"}},
    {0x0055, {"MP3", "MP3"}},
};

constexpr Wording kOtherEncoding = {"形式タグ {tag}", "format tag {tag}"};
constexpr Wording kPcmOfWidth = {"{bits} ビット PCM", "{bits}-bit PCM"};
// {what} takes a phrase that Fill has already finished, so a coding's name is built first and then
// set inside this one: "6 channels of 16-bit PCM".
constexpr Wording kChannelsBefore = {"{channels} チャンネル・{what}",
                                     "{channels} channels of {what}"};
constexpr Wording kNoChannels = {"0 チャンネル", "0 channels"};
constexpr Wording kBlockAlign = {
    "{channels} チャンネル {bits} ビット PCM でブロック長 {blockAlign} バイト（{expected} "
    "バイトのはず）",
    "{channels} channels of {bits}-bit PCM with frames of {blockAlign} bytes ({expected} "
    "expected)"};
constexpr Wording kSampleRate = {"サンプリング周波数 {rate} Hz", "a sample rate of {rate} Hz"};
constexpr Wording kShortRecord = {"{size} バイトしかない形式チャンク",
                                  "a format chunk of only {size} bytes"};
constexpr Wording kSubFormat = {"サブフォーマット {guid} の拡張形式",
                                "the extensible format of sub-format {guid}"};
constexpr Wording kBigEndian = {"ビッグエンディアンの WAV (RIFX)", "a big-endian WAV (RIFX)"};
constexpr Wording kUnrecognised = {"libsndfile でも読めない形式（{answer}）",
                                   "a format that libsndfile does not read either ({answer})"};
// {what} is a phrase from FoundText or a filled kUnrecognised. Those phrases therefore carry no
// capital or full stop of their own and must read well after "The file holds".
constexpr Wording kFoundLine = {"このファイルの形式: {what}", "The file holds {what}"};

// {in} and {out} each stand twice in a wording, and Fill replaces each occurrence. ConversionHint
// passes both paths already quoted for the shell, so quotation marks must not be added around them
// here.
constexpr Wording kConvertTo16Bits = {
    "sox か ffmpeg で 16 ビット PCM に変換すると使えます: sox {in} -b 16 {out} または "
    "ffmpeg -i {in} -c:a pcm_s16le {out}",
    "Converted to 16-bit PCM by sox or ffmpeg it can be used: sox {in} -b 16 {out} or "
    "ffmpeg -i {in} -c:a pcm_s16le {out}"};
constexpr Wording kConvertRate = {
    "sox か ffmpeg で 48000 Hz の 16 ビット PCM に変換すると使えます: sox {in} -b 16 -r 48000 "
    "{out} または ffmpeg -i {in} -c:a pcm_s16le -ar 48000 {out}",
    "Converted to 16-bit PCM at 48000 Hz by sox or ffmpeg it can be used: sox {in} -b 16 -r "
    "48000 {out} or ffmpeg -i {in} -c:a pcm_s16le -ar 48000 {out}"};
constexpr Wording kMixDown = {
    "sox か ffmpeg でステレオにまとめると使えます: sox {in} -c 2 {out} または "
    "ffmpeg -i {in} -ac 2 {out}",
    "Mixed down to stereo by sox or ffmpeg it can be used: sox {in} -c 2 {out} or "
    "ffmpeg -i {in} -ac 2 {out}"};
// Put in place of the source's extension. Each suffix begins with '-' where an extension begins
// with '.', so the command's output never has the same path as its input.
constexpr char kConvertedSuffix[] = "-16bit.wav";
constexpr char kMixedDownSuffix[] = "-stereo.wav";

constexpr Wording kLengthAndLimit = {"長さは {length} で、処理できるのは {limit} までです",
                                     "It is {length} long; at most {limit} can be processed"};
constexpr Wording kMemoryNeed = {
    "この {length} の音声には {size} のメモリが要ります。このプログラムが確保できるメモリに対して"
    "ファイルが長すぎます",
    "Its {length} of sound need {size} of memory: the file is too long for the memory this "
    "program can get"};

constexpr Wording kEndedBeforeDeclaredSize = {
    "{path} はデータの宣言された長さより前で終わっています（ファイルにある分を使いました）",
    "{path} ends before the declared size of its data (what the file holds was used)"};

constexpr Wording kBeyondFullScale = {
    "元の音声の {count} 個のサンプル値がフルスケールを超えていたため、フルスケールに制限しました。",
    "{count} source samples were beyond full scale and were limited."};

using Fields = std::initializer_list<std::pair<const char*, std::string>>;

// The wording in the program's language with each {name} replaced by its value.
std::string Fill(const Wording& wording, Fields fields) {
  const std::string text = wording.Text();
  std::string out;
  size_t at = 0;
  // Each turn copies the plain text before a '{', then the value of the name inside the braces,
  // and goes on after the '}'. With path "a.wav", "{path} is not a WAV file" becomes "a.wav is not
  // a WAV file".
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string::npos ? open : text.find('}', open);
    // Reached when no '{' is left or when one has no '}' after it; the remainder is then copied
    // unchanged below the loop.
    if (close == std::string::npos) break;
    out.append(text, at, open - at);
    const std::string name = text.substr(open + 1, close - open - 1);
    // A name that no field supplies adds nothing, so its placeholder vanishes from the text.
    // Values go straight to out and are not searched again: a file name that itself contains
    // "{bits}" comes through as it is.
    for (const auto& [key, value] : fields) {
      if (name == key) out += value;
    }
    at = close + 1;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// h:mm:ss, the seconds rounded up or down as asked.
std::string Duration(uint64_t frames, uint32_t rate, bool roundUp) {
  // Adding rate - 1 before the division rounds up: 44101 frames at 44100 Hz give 2 seconds rounded
  // up and 1 rounded down. A rate of 0, which a damaged header can hold, gives 0 seconds in place
  // of a division by zero.
  const uint64_t seconds = rate == 0 ? 0 : (frames + (roundUp ? rate - 1 : 0)) / rate;
  char text[32];
  // 3725 seconds become "1:02:05". The hours are not wrapped or padded, and the buffer has room
  // for the largest 64-bit count of them.
  std::snprintf(text, sizeof text, "%llu:%02u:%02u",
                static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  return text;
}

// In megabytes below a gigabyte, else in gigabytes, with one decimal, rounded up.
std::string Size(uint64_t bytes) {
  // Units are decimal, and the choice between them is made on the bytes before rounding:
  // 999,950,001 bytes still read "1000.0 MB".
  const bool giga = bytes >= 1'000'000'000;
  const uint64_t unit = giga ? 100'000'000 : 100'000;
  // The size is counted in whole tenths of the unit, so integer arithmetic gives the one decimal.
  // 1,000,000,001 bytes make 11 tenths of a gigabyte, shown as "1.1 GB"; the need is never
  // understated.
  const uint64_t tenths = (bytes + unit - 1) / unit;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%llu %s", static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10), giga ? "GB" : "MB");
  return text;
}

std::string Hex16(uint16_t value) {
  // "0x", four digits and the terminator take seven characters; a 16-bit value cannot need a fifth
  // digit.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

std::string EncodingText(const LoadResult& result) {
  // The bits are offered to whichever row matches, and names without {bits}, such as "MP3", ignore
  // them. A tag outside the table is shown as its number, for example "format tag 0x1234".
  for (const EncodingName& name : kEncodingNames) {
    if (name.tag == result.encoding) {
      return Fill(name.wording, {{"bits", std::to_string(result.format.bitsPerSample)}});
    }
  }
  return Fill(kOtherEncoding, {{"tag", Hex16(result.encoding)}});
}

// {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}: the first three fields little-endian, as a GUID is
// stored, the last eight bytes in order.
std::string GuidText(const std::array<uint8_t, 16>& g) {
  // The braces, 32 digits and four hyphens are 38 characters, which with the terminator fit this
  // buffer.
  char text[40];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3],
                g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                g[14], g[15]);
  return text;
}

// A count of channels is only worth naming beside the coding when it is unusual.
std::string WithChannels(const LoadResult& result, const std::string& what) {
  if (result.format.channels <= 2) return what;
  return Fill(kChannelsBefore,
              {{"channels", std::to_string(result.format.channels)}, {"what", what}});
}

// Gives the phrase for {what} in kFoundLine. The problem decides which of the result's values are
// named, so the text shows the property that kept the file from loading.
std::string FoundText(const LoadResult& result) {
  const WaveFormat& format = result.format;
  switch (result.problem) {
    case FormatProblem::ShortRecord:
      return Fill(kShortRecord, {{"size", std::to_string(result.recordSize)}});
    case FormatProblem::Encoding:
      return WithChannels(result, EncodingText(result));
    case FormatProblem::NoChannels:
      return kNoChannels.Text();
    case FormatProblem::SampleWidth:
    case FormatProblem::Channels:
      // Float of a width no render step takes is named as float.
      if (result.encoding != kWaveFormatPcm) return WithChannels(result, EncodingText(result));
      // Only plain PCM gets here, for an unusual width or too many channels: 6 channels of 16 bits
      // read "6 channels of 16-bit PCM", while one or two channels leave just "16-bit PCM".
      return WithChannels(result,
                          Fill(kPcmOfWidth, {{"bits", std::to_string(format.bitsPerSample)}}));
    case FormatProblem::SubFormat:
      return WithChannels(result, Fill(kSubFormat, {{"guid", GuidText(result.subFormat)}}));
    case FormatProblem::BigEndian:
      return kBigEndian.Text();
    case FormatProblem::BlockAlign:
      // The expected length is the channels times the whole bytes of a sample: 2 channels of 24
      // bits give 2 * (24 / 8) = 6 bytes, shown beside the length that the file states.
      return Fill(kBlockAlign,
                  {{"channels", std::to_string(format.channels)},
                   {"bits", std::to_string(format.bitsPerSample)},
                   {"blockAlign", std::to_string(format.blockAlign)},
                   {"expected", std::to_string(format.channels * (format.bitsPerSample / 8))}});
    case FormatProblem::SampleRate:
      return Fill(kSampleRate, {{"rate", std::to_string(format.samplesPerSec)}});
    // The cases are listed without a default, so that a compiler can point out a new FormatProblem
    // that has no phrase yet.
    case FormatProblem::None:
      break;
  }
  return "";
}

// Quoted for a POSIX shell, so the command can be pasted as it stands.
std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  // Inside single quotes the shell takes every character literally, but a single quote cannot be
  // written there. It is replaced by a closing quote, an escaped quote and a reopening one:
  // it's.wav becomes 'it'\''s.wav'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ConvertedPath(const std::string& path, const char* suffix) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only in the last part of the path and not as that
  // part's first character after the slash. "dir/song.wav" gives "dir/song-16bit.wav", but
  // "a.b/song" keeps its whole name and gives "a.b/song-16bit.wav".
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + suffix;
}

}  // namespace

std::string LoadFailureText(const LoadResult& result, const std::string& path) {
  for (const StatusText& entry : kFailureTexts) {
    if (entry.status != result.status) continue;
    std::string text = Fill(entry.wording, {{"path", path}});
    // The second line depends on the status and draws on the fields of the result that belong to
    // it. A NotWave result gets one only when decoderAnswer has something to quote; the remaining
    // statuses keep the single line.
    if (result.status == LoadStatus::UnsupportedFormat) {
      text += "\n" + Fill(kFoundLine, {{"what", FoundText(result)}});
    } else if (result.status == LoadStatus::NotWave && !result.decoderAnswer.empty()) {
      const std::string what = Fill(kUnrecognised, {{"answer", result.decoderAnswer}});
      text += "\n" + Fill(kFoundLine, {{"what", what}});
    } else if (result.status == LoadStatus::TooLong) {
      // The length rounded up and the limit down: a source just past it reads longer.
      const uint32_t rate = result.format.samplesPerSec;
      // At 48000 Hz with a limit of 480000 frames, a source of 480001 frames is reported as
      // 0:00:11 against 0:00:10. Rounded the same way, both could show the same time and the
      // message would contradict itself.
      text += "\n" + Fill(kLengthAndLimit, {{"length", Duration(result.frames, rate, true)},
                                            {"limit", Duration(result.maxFrames, rate, false)}});
    } else if (result.status == LoadStatus::OutOfMemory) {
      // The need is the frames times the size of one frame in result.format: 48000 frames of 4
      // bytes are 192,000 bytes, shown as "0.2 MB".
      text += "\n" + MemoryNeedText(result.frames, result.format.samplesPerSec,
                                    result.frames * result.format.blockAlign);
    }
    return text;
  }
  return "";
}

std::string ConversionHint(const LoadResult& result, const std::string& path) {
  // The same condition under which LoadFailureText quotes the decoder's answer, so the hint and
  // that second line appear together.
  const bool unrecognised = result.status == LoadStatus::NotWave && !result.decoderAnswer.empty();
  if (result.status != LoadStatus::UnsupportedFormat && !unrecognised) return "";
  // A null text means that there is no command to suggest. The switch below sets it for the
  // problems that a conversion cures.
  const Wording* text = unrecognised ? &kConvertTo16Bits : nullptr;
  const char* suffix = kConvertedSuffix;
  // For an unrecognised file the result's problem is set aside: None leads to the default case,
  // which leaves the 16-bit wording chosen above in place.
  switch (unrecognised ? FormatProblem::None : result.problem) {
    case FormatProblem::Encoding:
    case FormatProblem::SubFormat:
    case FormatProblem::SampleWidth:
    case FormatProblem::BigEndian:
      text = &kConvertTo16Bits;
      break;
    case FormatProblem::Channels:
      // Too many channels call for a mix-down and not for another sample width, so both the
      // command and the output's suffix change.
      text = &kMixDown;
      suffix = kMixedDownSuffix;
      break;
    case FormatProblem::SampleRate:
      // A rate of 0 is a broken record that no converter reads either.
      if (result.format.samplesPerSec > 0) text = &kConvertRate;
      break;
    // A short record, no channels or a wrong block length leave text null, and the hint stays
    // empty.
    default:
      break;
  }
  if (text == nullptr) return "";
  // The output path is derived from the raw path and quoted afterwards, so the suffix lands inside
  // the quotes: 'my song.wav' and 'my song-16bit.wav'.
  return Fill(*text, {{"in", ShellWord(path)}, {"out", ShellWord(ConvertedPath(path, suffix))}});
}

std::string MemoryNeedText(uint64_t frames, uint32_t rate, uint64_t bytes) {
  return Fill(kMemoryNeed, {{"length", Duration(frames, rate, true)}, {"size", Size(bytes)}});
}

std::string EndedBeforeDeclaredSizeText(const std::string& path) {
  return Fill(kEndedBeforeDeclaredSize, {{"path", path}});
}

std::string BeyondFullScaleText(uint64_t samples) {
  return Fill(kBeyondFullScale, {{"count", std::to_string(samples)}});
}
