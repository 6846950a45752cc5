// Keeps stopped sinks alive until the server has let go of their streams. Qt 6.4's sink hands
// itself to a drain request when its buffer runs out, and the answer can come after the sink
// would otherwise be gone.
#pragma once

#include <QAudioSink>
#include <memory>

// Stops sink and destroys it a little later, from the event loop.
void RetireSink(std::unique_ptr<QAudioSink> sink);

// Destroys every retired sink now: for the end of the program, after the caller has let the
// server answer.
void DestroyRetiredSinks();
