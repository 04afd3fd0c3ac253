// Times how long a program takes from being started to its first byte of
// output: spawns it N times with its stdout on a pipe and prints the median
// and the slowest run in microseconds.
//
//   first_byte RUNS PROGRAM [ARG...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One run: the time to the first byte; the program is then killed, since
// what comes after the first byte is not measured here.
long first_byte_micros(char** argv)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    close(out[1]);
    char byte = 0;
    const ssize_t got = read(out[0], &byte, 1);
    const auto arrived = Clock::now();
    if (got != 1) {
        std::fprintf(stderr, "%s wrote nothing\n", argv[0]);
        std::exit(1);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(arrived - started).count());
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc < 3 ? 0 : std::atoi(argv[1]);
    if (runs < 1) {
        std::fprintf(stderr, "usage: first_byte RUNS PROGRAM [ARG...]\n");
        return 2;
    }
    std::vector<long> micros;
    micros.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        micros.push_back(first_byte_micros(argv + 2));
    }
    std::sort(micros.begin(), micros.end());
    std::printf("median %ld us, slowest %ld us over %d runs\n", micros[micros.size() / 2],
                micros.back(), runs);
    return 0;
}
