// The words and numbers the sound view says about a wave: its length, its format, what its
// reading limited, the labels of its time axis.
#pragma once

#include <QString>
#include <cstdint>

#include "audio/WaveFormat.h"

// h:mm:ss.mmm, the milliseconds truncated.
QString DurationText(uint64_t frames, uint32_t sampleRate);
// Rate, width and channels, in the program's language.
QString FormatText(const WaveFormat& format);
// How many float samples of a source were beyond full scale and read limited; empty for none.
QString LimitedSamplesText(uint64_t samples);
// A time-axis label at seconds for ticks step seconds apart: m:ss (h:mm:ss past an hour), with
// as many decimals as ticks under a second apart need.
QString TimeLabel(double seconds, double step);
// The tick interval in seconds that puts ticks at least minimumPixels apart.
double TickStep(double secondsPerPixel, int minimumPixels);
