// Rendering a source of any format a window at a time: WAV (RIFF, RF64, BW64) read by our own
// reader with its rules, everything else that libsndfile recognises decoded by it.
#pragma once

#include <string>

#include "stream/StreamFile.h"

struct SoundTags;

// What RenderReaderStream gives, for a WAV source; for another format the same outcome from
// its decoded samples, with tags (where given) filled before the first byte reaches sink. A
// source that neither reader takes is refused as our reader refuses it, with what libsndfile
// answered.
FileStreamOutcome RenderSoundStream(const EffectDescriptor& effect, const ParameterValues& values,
                                    RiffReader& reader, StreamSink& sink, RenderContext& context,
                                    SoundTags* tags = nullptr, uint32_t windowFrames = 0);
