// The input-level slider that surround, hall echo, street echo and chorus share.
#pragma once

#include "effects/EffectParameters.h"

// Describes one slider running from 0 to 200 and starting at its midpoint, 100; it names no
// parameter field, and being a single inline constant, a changed range, start or control id
// reaches every effect that uses it.
inline constexpr ParameterSpec kInputLevelParameter = {.cliName = "input-level",
                                                       .kind = ControlKind::Slider,
                                                       .controlId = 1049,
                                                       .minimum = 0,
                                                       .maximum = 200,
                                                       .pageSize = 10,
                                                       .tickInterval = 10,
                                                       .start = 100};
