// What the user is told when a result cannot be had for want of memory.
#pragma once

// The message when the memory for a result, or for working on it, cannot be obtained.
const char* ResultOutOfMemoryText();
