// Writing a dialog's setting as a command line.
#include "dialogs/RenderCommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// Builds one shell line from an effect, its control values and two paths, and derives an output
// path when none was saved. Paths and parameter values pass through ShellQuoted, so each stays a
// single word in the shell.
QString ShellQuoted(const QString& word) {
  static const QString kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:,=+@%";
  // An empty word needs the quotes too: bare, it would vanish and the next word would take its
  // place.
  const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(),
                                                    [](QChar c) { return kPlain.contains(c); });
  if (plain) return word;
  QString quoted = word;
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  quoted.replace("'", "'\\''");
  return "'" + quoted + "'";
}

// Every point, so that the strokes between neighbours give back exactly these values.
QString ChartText(const std::vector<int32_t>& points) {
  QStringList parts;
  for (size_t index = 0; index < points.size(); ++index) {
    // Points 5 and -3 give 0:5,1:-3.
    parts << QString("%1:%2").arg(index).arg(points[index]);
  }
  return parts.join(',');
}

}  // namespace

QString RenderCommandLine(const EffectDescriptor& effect, const ParameterValues& values,
                          const std::string& input, const std::string& output) {
  QStringList words = {"orbelle-render", QString::fromUtf8(effect.cliName),
                       ShellQuoted(QString::fromStdString(input)),
                       ShellQuoted(QString::fromStdString(output))};
  // Values pair with parameters by index, in the order ReadControls pushes them.
  for (size_t i = 0; i < effect.parameters.size() && i < values.size(); ++i) {
    const ParameterSpec& parameter = effect.parameters[i];
    QString value;
    switch (parameter.kind) {
      case ControlKind::Slider:
        value = QString::number(values[i].position);
        break;
      case ControlKind::RadioPair:
        value = QString::fromUtf8(parameter.choices[values[i].position == 0 ? 0 : 1]);
        break;
      case ControlKind::Chart:
        value = ChartText(values[i].points);
        break;
    }
    words << QString("--") + QString::fromUtf8(parameter.cliName) << ShellQuoted(value);
  }
  return words.join(' ');
}

std::string DefaultRenderOutput(const EffectDescriptor& effect, const std::string& input) {
  const QFileInfo source(QString::fromStdString(input));
  // Only the last suffix goes: take.1.wav with an effect named echo gives take.1-echo.wav.
  const QString name = source.completeBaseName() + "-" + QString::fromUtf8(effect.cliName) + ".wav";
  return QDir(source.absolutePath()).filePath(name).toStdString();
}
