// Keeps stopped sinks alive until the server has let go of their streams. Qt 6.4's sink hands
// itself to a drain request when its buffer runs out, and the answer can come after the sink
// would otherwise be gone.
#pragma once

#include <QAudioSink>
#include <memory>

// Stops sink and destroys it a little later, from the event loop; one still waiting when the
// program ends is never destroyed.
void RetireSink(std::unique_ptr<QAudioSink> sink);
