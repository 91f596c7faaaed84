#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace hosttest {

// A built executable (the game unless another is named) in a process of its own, its stdout (the
// dumps) on a pipe: a test reads a dump to know the run has got that far, signals the process, and
// waits for its end. A process not waited for is killed when the object goes.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args, const char* executable = TOLVANNE_EXE) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), executable);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, executable, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The next stdout line; empty once the process has closed its stdout.
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
    // Stops reading: later writes to stdout fail in the process.
    void CloseOutput() {
        if (out_ >= 0) close(out_);
        out_ = -1;
    }
    void Signal(int sig) const {
        if (pid_ > 0) kill(pid_, sig);
    }
    // The wait status of the ended process.
    int Wait() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = 0;
        return status;
    }

private:
    pid_t pid_ = 0;
    int out_ = -1;
};

}  // namespace hosttest
