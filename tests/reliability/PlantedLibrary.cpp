// A stand-in for a system library that someone planted in a user's working folder: loaded, it
// leaves a marker file at once, before the program's own code runs.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMarker() {
  const char* marker = getenv("ORBELLE_PLANTED_MARKER");
  if (marker == nullptr) return;
  const int fd = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}
