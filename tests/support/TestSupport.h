// Everything an engine test usually needs, in one include.
#pragma once

#include "Files.h"
#include "RecordingReporter.h"
#include "RiffBuilder.h"
#include "ScratchFolder.h"
#include "ShellCommand.h"
#include "WaveFixtures.h"
