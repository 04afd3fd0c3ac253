// One whole run in-process, without the pause: the cost of the texts, the
// bounded read and the echo, for phrases of a few lengths.

#include <chrono>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "parrot.hpp"
#include "stream_bytes.hpp"

namespace {

void WholeRunWithoutThePause(benchmark::State& state)
{
    const std::string input = std::string(static_cast<std::size_t>(state.range(0)), 'a') + "\n\n";
    const squawkorama::Machine machine{[](std::chrono::milliseconds) {},
                                       [](squawkorama::ByteOutput&) {}};
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        squawkorama::StreamInput input_bytes(in);
        squawkorama::StreamOutput output_bytes(out);
        squawkorama::run(input_bytes, output_bytes, machine);
        benchmark::DoNotOptimize(out.str().size());
    }
}
// An empty line, an ordinary phrase, the longest kept, and a line far too long.
BENCHMARK(WholeRunWithoutThePause)->Arg(0)->Arg(21)->Arg(255)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
