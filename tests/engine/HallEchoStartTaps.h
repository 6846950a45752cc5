// The hall echo's 21 taps at the dialog's start positions (level, delay ms, pan, front/back):
// worked figures that both the engine and the test reference must reproduce.
#pragma once

inline constexpr int kHallEchoStartTaps[21][4] = {
    {50, 20, 0, 0},    {22, 90, -90, 85},  {20, 140, 90, 81}, {18, 190, -90, 76},
    {16, 240, 90, 72}, {14, 290, -90, 67}, {12, 340, 90, 62}, {10, 390, -90, 58},
    {9, 440, 90, 54},  {7, 490, -90, 49},  {6, 540, 90, 45},  {5, 590, -90, 40},
    {4, 640, 90, 36},  {3, 690, -90, 31},  {2, 740, 90, 27},  {1, 790, -90, 22},
    {1, 840, 90, 18},  {0, 890, -90, 13},  {0, 940, 90, 9},   {0, 990, -90, 4},
    {0, 1040, 90, 0}};
