// orbelle's --help and --version.
#include "app/StartupOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "language/Language.h"

namespace {

// Answers requests that need only text and turns each into an exit status, without using Qt.
// AnswerStartupOptions picks the text, Print writes it and yields 0 or 1, and that value goes back
// to main as the program's status. An empty optional lets main go on to the display check.
const char* HelpText() {
  return InProgramLanguage(
      "使い方: orbelle [ファイル.wav]\n"
      "        orbelle --help | --version\n"
      "\n"
      "Orbelle のメインメニューを開きます。効果を選び、WAV ファイルを選んでください。\n"
      "ファイル.wav を指定すると、ファイルを開くダイアログがまずそのファイルを示します。\n"
      "\n"
      "  -h, --help     この説明を表示して終了します\n"
      "  --version      バージョンを表示して終了します\n"
      "\n"
      "グラフィカルな画面 (X11 または Wayland) が必要です。画面のないところでは\n"
      "orbelle-render が同じ効果をコマンドラインで加えます (orbelle-render --help)。\n"
      "\n"
      "環境変数: ORBELLE_THREADS (処理のスレッド数)、ORBELLE_KERNELS (baseline、avx2、\n"
      "avx512)、LANGUAGE・LC_ALL・LC_MESSAGES・LANG (言語)。Qt のオプション\n"
      "(-platform 名前 など) も使えます。\n",
      "Usage: orbelle [FILE.wav]\n"
      "       orbelle --help | --version\n"
      "\n"
      "Opens Orbelle's main menu: choose an effect, then a WAV file. With FILE.wav the\n"
      "open dialog offers that file first.\n"
      "\n"
      "  -h, --help     show this help and end\n"
      "  --version      show the version and end\n"
      "\n"
      "It needs a graphical session (X11 or Wayland). Where there is none, the same\n"
      "effects are on the command line: orbelle-render --help.\n"
      "\n"
      "Environment: ORBELLE_THREADS (render threads), ORBELLE_KERNELS (baseline, avx2,\n"
      "avx512), LANGUAGE, LC_ALL, LC_MESSAGES and LANG (the language). Qt's own options\n"
      "(-platform NAME and others) work too.\n");
}

// A write that fails (a full disk) is an error, as for any text asked for.
int Print(const char* text) {
  // Successful calls do not reset errno, so an older error could otherwise be given as the reason.
  errno = 0;
  std::fputs(text, stdout);
  // Output to a file is buffered, so fputs can succeed on a full disk; the flush brings the
  // failure out, and ferror keeps one that fputs already met.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(
      stderr, "orbelle: %s: %s\n",
      InProgramLanguage("標準出力に書き込むことができません", "Cannot write to standard output"),
      std::strerror(errno));
  return 1;
}

}  // namespace

std::optional<int> AnswerStartupOptions(int argc, char* argv[]) {
  // The first match wins, wherever it stands: "a.wav --version --help" prints the version. Other
  // arguments, such as a file or Qt's own options, are passed over without complaint.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return Print(HelpText());
    if (argument == "--version") return Print("orbelle " ORBELLE_VERSION "\n");
  }
  // Distinct from 0, which means the text was printed and the program should end.
  return std::nullopt;
}
