// Child processes for tests of several programs on one register: a child
// runs its work and ends with the work's result as its exit status, running
// nothing of the parent's (no exit handlers, no test framework). A child
// must open its own engine: no SQLite connection crosses a fork.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace testing_support {

template <typename Work>
pid_t spawn(Work&& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(std::forward<Work>(work)());
  return pid;
}

// The child's exit status; 128 plus the signal when a signal ended it.
inline int waitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support
