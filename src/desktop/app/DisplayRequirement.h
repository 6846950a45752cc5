// The desktop program needs a display: without one it says so, and what to use instead, and
// ends with status 1 rather than with the abort of a platform plugin that cannot start.
#pragma once

// False, said so, when no display is set and no platform that needs none is asked for.
bool DisplayIsThere(int argc, char* argv[]);

// Until the application object stands, a platform plugin that fails to start ends the program
// with the same words and status 1.
class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard() { Release(); }
  // Once the application object stands, Qt's messages go where they went before.
  void Release();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

 private:
  bool m_guarding = true;
};
