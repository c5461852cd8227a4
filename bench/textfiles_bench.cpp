// Throughput of reading a listing line by line and writing records through the
// 128-byte buffers, on a file in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace {

// Two benchmarks time whole passes over about 32 MiB: one reads a generated listing to its end,
// the other creates and fills a file anew in each iteration. The listing is built on the first
// call of Listing() and shared by later runs, so main deletes it only after the benchmarks have
// ended; the written file is removed by its own benchmark.
constexpr std::size_t FileSize = 32 << 20;

std::string TemporaryPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(::getpid())))
        .string();
}

// A listing of about FileSize bytes in lines of tab-separated fields.
const std::string& Listing() {
    static const std::string path = [] {
        const std::string p = TemporaryPath("padloom-bench-listing");
        std::ofstream out(p, std::ios::binary);
        const std::string line = "Linie\t16\t1.27\t12.7000\t-3.8100\t25.4000\t-3.8100\t0\r\n";
        // Stops at the first size not below FileSize: 684,785 lines of 49 bytes make 33,554,465
        // bytes, 33 more than FileSize.
        for (std::size_t size = 0; size < FileSize; size += line.size()) {
            out << line;
        }
        return p;
    }();
    return path;
}

void ReadLines(benchmark::State& state) {
    // Called ahead of the timed loop, so building the listing is not measured.
    const std::string& path = Listing();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::string line;
    for (auto _ : state) {
        padloom::LineReader reader;
        reader.Open(path);
        std::size_t total = 0;
        while (!reader.AtEnd()) {
            reader.ReadLine(line);
            total += line.size();
        }
        reader.Close();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ReadLines)->Unit(benchmark::kMillisecond);

void WriteRecords(benchmark::State& state) {
    const std::string path = TemporaryPath("padloom-bench-board");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        padloom::TextWriter writer;
        writer.Create(path);
        // A round counts as 32 bytes: 30 characters plus two line ends taken as one byte each. The
        // reported rate uses the real file size instead.
        for (std::size_t size = 0; size < FileSize; size += 32) {
            writer.WriteLine("FT");
            writer.WriteText("0 0 500 -150 1000 ");
            writer.WriteLine("-150 50 16");
        }
        writer.Close();
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(path));
    }
    state.SetBytesProcessed(bytes);
    std::filesystem::remove(path);
}
BENCHMARK(WriteRecords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(Listing());
    return 0;
}
