// The words of a render's progress line: how much is done, the time it has taken and will
// still take, and where in the source it is.
#pragma once

#include <string>

#include "render/RenderContext.h"

// The line for position, elapsed seconds after the render began.
std::string ProgressLineText(const StreamPosition& position, double elapsed);

// h:mm:ss of whole seconds.
std::string ClockText(double seconds);
