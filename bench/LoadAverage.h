// The machine's load, which every whole-process table prints beside its figures.
#pragma once

struct LoadAverages {
  double one = 0, five = 0, fifteen = 0;
};

// As /proc/loadavg gives them; zeros when it cannot be read.
LoadAverages LoadAverage();
