// Turns the 16-byte PCM format record into the format a QAudioSink is opened with, and says
// in words why a format cannot be played.
#pragma once

#include <QAudioFormat>
#include <string>

#include "audio/WaveFormat.h"

// Fills sinkFormat and returns true when the record describes PCM that the sink can be asked
// for; otherwise fills reason and returns false.
bool ToSinkFormat(const WaveFormat& format, QAudioFormat& sinkFormat, std::string& reason);

// The reason given when the output device refuses the format.
std::string FormatRefusal(const WaveFormat& format);
