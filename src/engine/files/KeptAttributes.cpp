// What a replaced file keeps when a new file takes its place: owner, group, permission bits and
// extended attributes.
#include "files/KeptAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// File capabilities are left behind with the set-user-ID bit: a sound file runs nothing.
bool IsPrivilege(const char* attribute) {
  return std::strcmp(attribute, "security.capability") == 0;
}

// The extended attributes of the file open at from (its ACL among them) onto to, as far as this
// process may read and set them and the file system holds them.
void CopyExtendedAttributes(int from, int to) {
  const ssize_t listSize = flistxattr(from, nullptr, 0);
  std::vector<char> names(listSize > 0 ? static_cast<size_t>(listSize) : 0);
  const ssize_t listed = names.empty() ? 0 : flistxattr(from, names.data(), names.size());
  std::vector<char> value;
  for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[at];
    if (IsPrivilege(name)) continue;
    const ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = fgetxattr(from, name, value.data(), value.size());
    if (got >= 0) fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0);
  }
}

}  // namespace

bool GiveOwnerAndGroup(const struct stat& old, int fd) {
  const bool superuser = geteuid() == 0;
  if (fchown(fd, superuser ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Refused or not, the owner and group read back below decide.
  }
  struct stat now {};
  return fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
}

bool KeepAttributes(int target, const struct stat& old, int fd) {
  CopyExtendedAttributes(target, fd);
  return fchmod(fd, old.st_mode & 0777) == 0;
}
