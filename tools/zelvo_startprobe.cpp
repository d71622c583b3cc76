// Starts a program and waits for it, then prints how long it ran and the peak
// resident memory of its own image:
//   zelvo_startprobe PROGRAM [ARGUMENTS...]
//   ms=<wall time from start to exit> peak_mb=<peak resident> status=<exit code>
// The peak comes from wait4: a child's figure also holds what its parent had
// resident at the fork, so this launcher stays small and uses no Qt.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zelvo_startprobe PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            std::perror("wait4");
            return 2;
        }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("ms=%.1f peak_mb=%.1f status=%d\n", ms, double(usage.ru_maxrss) / 1024.0, code);
    return 0;
}
