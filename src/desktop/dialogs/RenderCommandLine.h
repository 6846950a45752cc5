// A dialog's setting as an orbelle-render command line, so that it can be repeated in batch.
#pragma once

#include <QString>
#include <string>

#include "effects/EffectParameters.h"

// orbelle-render EFFECT INPUT OUTPUT --PARAM VALUE... with every control's state, quoted for a
// POSIX shell.
QString RenderCommandLine(const EffectDescriptor& effect, const ParameterValues& values,
                          const std::string& input, const std::string& output);

// Where the line writes when the result was not saved yet: beside the source, named after it
// and the effect.
std::string DefaultRenderOutput(const EffectDescriptor& effect, const std::string& input);
