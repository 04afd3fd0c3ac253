// Times how long a program takes from being started to its first byte of
// output: spawns it N times with its stdout on a pipe and prints the median
// and the slowest run in microseconds. Several commands, split by "--", take
// turns and get a line each.
//
//   first_byte RUNS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Each command's arguments, split at "--" and ended by a null in place.
    std::vector<char**> commands{argv + 2};
    for (int arg = 2; arg < argc; ++arg) {
        if (std::strcmp(argv[arg], "--") == 0) {
            argv[arg] = nullptr;
            commands.push_back(argv + arg + 1);
        }
    }
    const bool empty_command = std::any_of(commands.begin(), commands.end(),
                                           [](char** command) { return *command == nullptr; });
    if (runs < 1 || empty_command) {
        std::fprintf(stderr, "usage: first_byte RUNS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...\n");
        return 2;
    }
    // The commands take turns, so that a change in the machine's load while
    // they are measured falls on each of them alike.
    std::vector<std::vector<long>> micros(commands.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t command = 0; command < commands.size(); ++command) {
            micros[command].push_back(first_byte_micros(commands[command]));
        }
    }
    for (auto& command_micros : micros) {
        std::sort(command_micros.begin(), command_micros.end());
        std::printf("median %ld us, slowest %ld us over %d runs\n",
                    command_micros[command_micros.size() / 2], command_micros.back(), runs);
    }
    return 0;
}
