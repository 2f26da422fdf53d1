#include "app/shell/reglock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

RegisterLock::RegisterLock() {
  // Close-on-exec: a program started from this one must not keep the lock
  // alive after it. A folder the user may only read still gets a lock when
  // the file is there.
  fd_ = ::open(kRegisterLockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) fd_ = ::open(kRegisterLockFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) return;
  int rc = 0;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::InUse : State::Unavailable;
  ::close(fd_);
  fd_ = -1;
}

RegisterLock::~RegisterLock() {
  if (fd_ >= 0) ::close(fd_);
}
