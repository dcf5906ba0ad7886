// A second real process for tests: a forked child that runs a body and can
// tell the parent when it has reached a point (a lock taken, a file written).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace platform::testing {

class ChildProcess {
 public:
  // Forks a child that runs `body(*this)` and ends with its result as exit
  // status, without running the parent's exit handlers. The parent should
  // hold no open file that the body locks: a forked descriptor shares its locks.
  explicit ChildProcess(const std::function<int(ChildProcess&)>& body) {
    if (pipe(ready_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready_[0]);
      _exit(body(*this));
    }
    close(ready_[1]);
    ready_[1] = -1;
  }
  ~ChildProcess() {
    if (pid_ > 0 && status_ < -1) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (ready_[0] >= 0) close(ready_[0]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  int Pid() const { return static_cast<int>(pid_); }
  // In the child: tells the parent it has reached its point.
  void SignalReady() {
    const char byte = 1;
    if (write(ready_[1], &byte, 1) != 1) _exit(99);
  }
  // In the parent: waits until the child signalled (true) or ended without (false).
  bool WaitReady() {
    char byte = 0;
    return read(ready_[0], &byte, 1) == 1;
  }
  // In the parent: the child's exit status, or -1 when it did not exit normally.
  int Wait() {
    if (status_ >= -1) return status_;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return status_ = -1;
    return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
  int status_ = -2;  // below -1 while the child has not been waited for
};

}  // namespace platform::testing
