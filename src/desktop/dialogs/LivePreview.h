// While the result plays: the controls' new settings rendered from the frame being heard and
// heard from there, the whole result completed behind them; and the source heard in the
// result's place at the same frame.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "audio/PlayedSound.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "effects/EffectParameters.h"
#include "soundview/SoundViewWindow.h"

class LivePreview : public QObject {
  Q_OBJECT

 public:
  // A whole result that settings gave: its samples in built and where they wrapped, the
  // device's view of them in heard, the sound view's picture.
  struct Completed {
    CWaveBuffer built;
    WrapRecord builtWraps;
    PlayedSound heard;
    std::optional<ResultPicture> picture;
    ParameterValues values;
  };
  // Reaches the owner on this thread, which makes built the result; built goes after it.
  using CompletedHandler = std::function<void(Completed&)>;

  LivePreview(const EffectDescriptor& effect, CompletedHandler completed);
  ~LivePreview() override;
  LivePreview(const LivePreview&) = delete;
  LivePreview& operator=(const LivePreview&) = delete;

  // The controls changed while the result plays: values are heard from the frame being heard
  // once rendered; while a render is in flight it stops, and only the last values follow it.
  void Render(const ParameterValues& values);
  // Whether a render is in flight or waiting.
  bool IsRendering() const { return m_result != nullptr || m_waiting.has_value(); }
  // Ends every render and the source's part: for Build, Stop and the end of the playback.
  void Cancel();

  // Hears the source in the result's place from the frame being heard, or the result again.
  void HearOriginal(bool original);
  bool HearsOriginal() const { return m_hearOriginal; }

 private:
  struct Part;

  void StartResult(const ParameterValues& values);
  void RenderResult(Part& part);
  void StartOriginal();
  void CopyOriginal(Part& part);
  // Tells this thread from a worker, for the part of that serial if it is still wanted.
  void Tell(uint64_t serial, uint32_t ready, bool ended);
  void OnTold(uint64_t serial, uint32_t ready, bool ended);
  // Moves the device onto what should be heard now, as far as it has been made.
  void HearWanted();
  // Stops the part's worker and lets the part go.
  void End(std::unique_ptr<Part>& part);

  const EffectDescriptor& m_effect;
  CompletedHandler m_completed;
  std::unique_ptr<Part> m_result;
  std::unique_ptr<Part> m_original;
  std::optional<ParameterValues> m_waiting;
  bool m_hearOriginal = false;
  // The serial of the part the device reads now, 0 for the whole result.
  uint64_t m_heardSerial = 0;
  bool m_heardOriginal = false;
  uint64_t m_serial = 0;
};
