// The application's title, the caption of its message boxes.
#pragma once

#include <QString>

// Derived from the program file's name, as the application framework does.
QString ApplicationTitle();
