#pragma once
// A test body run in a forked process, for what a second program does to the
// same files. An exception escaping the body exits with 98.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// Starts `body` in a forked process; wait() gives its exit status (-1 when it
// did not exit normally).
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body) {
        pid_ = fork();
        if (pid_ == 0) {
            int status = 99;
            try {
                status = body();
            } catch (...) {
                status = 98;
            }
            _exit(status);
        }
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Runs `body` in a forked process and waits for its exit status.
inline int inChildProcess(const std::function<int()>& body) { return ChildProcess(body).wait(); }

}  // namespace testing_support
