// What a replaced file keeps when a new file takes its place: owner, group, permission bits and
// extended attributes.
#pragma once

#include <sys/stat.h>

// Gives the file open at fd the owner and group of the replaced file, as far as this process may
// give them; whether it has both tells whether it can take the old one's place.
bool GiveOwnerAndGroup(const struct stat& old, int fd);

// Gives the file open at fd the rest of what the replaced file open at target had: its extended
// attributes (its ACL among them; file capabilities left behind), and its permission bits
// without set-user-ID, set-group-ID and sticky.
bool KeepAttributes(int target, const struct stat& old, int fd);
