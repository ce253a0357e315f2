// Start-up of the real program on an empty journal beside a bare Qt Quick window, and, given a
// data folder holding a large journal, on that one too: whole processes, started in turn, each
// timed from just before it is spawned to the first frame it reports and to its exit. Every
// start stands against the bare window. Then the resident memory of the program after it has
// shown every tab, beside the bare window's after its first frame. Prints the medians, then
// `time:` and `ratio:` lines (memory as `time: rss_*_mb`).
// Usage: aurelo_startup_bench PROGRAM FLOOR [RUNS [LARGE_DATA_HOME]]
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace {

// A start that takes this long is stuck (a gate that never opens, say), not slow.
constexpr long long kGiveUpNs = 30'000'000'000LL;

// Runs whose resident memory is taken: it varies far less than time does.
constexpr int kMemoryRuns = 5;

struct Timing
{
    double firstFrameMs;
    double processMs;
    double residentMb;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Runs `program` once, with XDG_DATA_HOME set to `dataHome` when there is one and `option` as its
// one argument when there is one; nothing when it failed or never reported a frame.
std::optional<Timing> runOnce(const char *program, const char *dataHome, const char *option)
{
    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        if (!dataHome || std::strncmp(*variable, "XDG_DATA_HOME=", 14) != 0)
            variables.emplace_back(*variable);
    }
    if (dataHome)
        variables.push_back(std::string("XDG_DATA_HOME=") + dataHome);
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(option), nullptr};

    const long long started = monotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[256];
    bool stuck = false;
    for (;;) {
        const long long left = started + kGiveUpNs - monotonicNs();
        pollfd ready{out[0], POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, int(left / 1'000'000) + 1) == 0) {
            stuck = true;
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long ended = monotonicNs();

    const auto at = text.find("first-frame-ns: ");
    const auto rss = text.find("rss-kb: ");
    if (stuck || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos ||
        rss == std::string::npos)
        return std::nullopt;
    const long long frame = std::atoll(text.c_str() + at + std::strlen("first-frame-ns: "));
    const long long kilobytes = std::atoll(text.c_str() + rss + std::strlen("rss-kb: "));
    return Timing{double(frame - started) / 1e6, double(ended - started) / 1e6,
                  double(kilobytes) / 1024};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series
{
    const char *program;
    const char *dataHome = nullptr;
    const char *option = nullptr;
    std::vector<double> firstFrame;
    std::vector<double> process;
    std::vector<double> resident;

    bool add()
    {
        const auto timing = runOnce(program, dataHome, option);
        if (!timing) {
            std::fprintf(stderr, "%s failed or showed no first frame\n", program);
            return false;
        }
        firstFrame.push_back(timing->firstFrameMs);
        process.push_back(timing->processMs);
        resident.push_back(timing->residentMb);
        return true;
    }
};

// Each in turn, starting from a different one each round, so a slow spell of the machine hits
// all alike.
bool runInTurn(const std::vector<Series *> &order, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (!order[(std::size_t(i) + k) % order.size()]->add())
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: aurelo_startup_bench PROGRAM FLOOR [RUNS [LARGE_DATA_HOME]]\n", stderr);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    const char *largeHome = argc > 4 ? argv[4] : nullptr;
    Series program{argv[1]};
    Series floor{argv[2]};
    Series large{argv[1], largeHome};

    // One of each first, uncounted: it fills the page cache and the font cache.
    if (!program.add() || !floor.add() || (largeHome && !large.add()))
        return 1;
    program = {argv[1]};
    floor = {argv[2]};
    large = {argv[1], largeHome};
    std::vector<Series *> order{&program, &floor};
    if (largeHome)
        order.push_back(&large);
    if (!runInTurn(order, runs))
        return 1;
    // The memory of a program in use: every tab made, as after a look around.
    Series visitedEmpty{argv[1], nullptr, "--visit-every-tab"};
    Series visitedLarge{argv[1], largeHome, "--visit-every-tab"};
    std::vector<Series *> visits{&visitedEmpty};
    if (largeHome)
        visits.push_back(&visitedLarge);
    if (!runInTurn(visits, kMemoryRuns))
        return 1;

    const double frame = median(program.firstFrame);
    const double frameFloor = median(floor.firstFrame);
    std::printf("start-up, median of %d runs each: first frame / whole process\n", runs);
    std::printf("  aurelo, empty journal  %8.1f ms  %8.1f ms\n", frame, median(program.process));
    if (largeHome)
        std::printf("  aurelo, large journal  %8.1f ms  %8.1f ms\n", median(large.firstFrame),
                    median(large.process));
    std::printf("  bare Qt Quick window   %8.1f ms  %8.1f ms\n", frameFloor, median(floor.process));
    std::printf("time: startup_empty_process %.3f\n", median(program.process));
    std::printf("time: startup_empty_process_floor %.3f\n", median(floor.process));
    std::printf("time: startup_empty_floor %.3f\n", frameFloor);
    std::printf("ratio: startup_empty %.2f\n", frame / frameFloor);
    std::printf("time: startup_empty %.3f\n", frame);
    if (largeHome) {
        const double frameLarge = median(large.firstFrame);
        std::printf("ratio: startup_36500 %.2f\n", frameLarge / frameFloor);
        std::printf("time: startup_36500 %.3f\n", frameLarge);
        std::printf("time: startup_36500_process %.3f\n", median(large.process));
    }
    std::printf("time: rss_empty_mb %.1f\n", median(visitedEmpty.resident));
    if (largeHome)
        std::printf("time: rss_36500_mb %.1f\n", median(visitedLarge.resident));
    std::printf("time: rss_bare_window_mb %.1f\n", median(floor.resident));
    return 0;
}
