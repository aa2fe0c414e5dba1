#pragma once
// A full disk for the span of a test step, without root rights or a file system of its own:
// while a FullDisk lives, a write that would take any file of this process beyond `room`
// bytes fails in the system call, as writes on a full disk do (the reason given is "File
// too large" rather than "No space left on device"; the program sees the same failed
// write). With room 0 no file takes a single byte.
//
// It holds for every file the process writes, a test's own output redirected to a file
// too: keep it to the step under test and check the results after it has ended.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace qv::test {

class FullDisk {
  public:
    explicit FullDisk(rlim_t room = 0) {
        // The signal a process gets for such a write would end it; ignored, the write fails.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        rlimit cap = old_;
        cap.rlim_cur = room;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace qv::test
