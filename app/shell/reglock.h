// One program per register: while Vantory runs on a working folder it holds
// an exclusive lock on the file vantory.lock there. The lock is the system's
// (flock on an open file), so it goes with the process however the process
// ends, and a crash never leaves the register locked. Tools that only read
// the register take no lock and read it while the program runs.
#pragma once

#include <string>

class RegisterLock {
 public:
  enum class State {
    Held,          // this program has the register to itself
    InUse,         // another program holds it
    Unavailable,   // no lock could be made (a read-only folder): the start goes on
  };

  // Takes the lock of the working folder, the current directory.
  RegisterLock();
  ~RegisterLock();  // lets it go
  RegisterLock(const RegisterLock&) = delete;
  RegisterLock& operator=(const RegisterLock&) = delete;

  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

// The lock file's name in the working folder.
inline constexpr const char* kRegisterLockFile = "vantory.lock";
