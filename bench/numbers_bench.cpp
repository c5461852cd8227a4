// Microbenchmarks of the number rules, on the values a conversion meets most.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "textio/arithmetic/extended.h"
#include "textio/numbers.h"

// Counts every allocation, so each benchmark can report how many one call makes.
// The replacements below pair malloc with free, whatever GCC infers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    // Relaxed order is enough: only the total matters, and no other data is published through the
    // counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of 0, which would look like exhausted memory here, so at
    // least one byte is requested.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace padloom {
namespace {

// Reports the allocations per call made while the benchmark ran.
class AllocationCount {
public:
    explicit AllocationCount(benchmark::State& state) : state_(state), start_(allocations) {}
    // Runs when the benchmark function returns, after its loop. kAvgIterations divides the
    // difference by the iteration count, so a single allocation made before the loop fades out: 1
    // over 1,000,000 iterations shows as 0.000001.
    ~AllocationCount() {
        state_.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - start_),
                                                       benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    // The counter's value at construction; the counter is never reset, so each benchmark reports
    // only the difference from here.
    long start_;
};

void ParseIntegerField(benchmark::State& state) {
    AllocationCount count(state);
    const std::string field = "-12700";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseInteger(field));
    }
}
BENCHMARK(ParseIntegerField);

void ParseRealField(benchmark::State& state, const char* text) {
    AllocationCount count(state);
    const std::string field = text;
    for (auto _ : state) {
        // DoNotOptimize keeps the otherwise unused result alive, so the compiler cannot drop the
        // parse.
        benchmark::DoNotOptimize(ParseReal(field));
    }
}
BENCHMARK_CAPTURE(ParseRealField, whole, "2540");
BENCHMARK_CAPTURE(ParseRealField, fraction, "76.2");
BENCHMARK_CAPTURE(ParseRealField, long_fraction, "-1234.567890123456");
BENCHMARK_CAPTURE(ParseRealField, exponent, "2.5E-2");
// Far beyond the range of a double, which ends near 1.8e308.
BENCHMARK_CAPTURE(ParseRealField, far_exponent, "1e500");
// More digits than a 64-bit integer can hold, which is 20 at most.
BENCHMARK_CAPTURE(ParseRealField, thirty_digits, "123456789012345678901234567890");

void AppendIntegerValue(benchmark::State& state) {
    AllocationCount count(state);
    std::string out;
    // Reserved once before the loop; clear() keeps the capacity, so results that fit in 64
    // characters need no new memory from this string.
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit in
        // an int and so cannot simply be negated as one.
        AppendInteger(out, -2147483647 - 1);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(AppendIntegerValue);

void AppendRealValue(benchmark::State& state, Extended value) {
    AllocationCount count(state);
    std::string out;
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        AppendReal(out, value);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK_CAPTURE(AppendRealValue, whole, 100.0);
BENCHMARK_CAPTURE(AppendRealValue, negative_whole, -118110.0);
BENCHMARK_CAPTURE(AppendRealValue, half, 45.5);
BENCHMARK_CAPTURE(AppendRealValue, tenth, Extended(0.1));
BENCHMARK_CAPTURE(AppendRealValue, large, 1e100);

void FormatRealValue(benchmark::State& state) {
    AllocationCount count(state);
    for (auto _ : state) {
        // Unlike the append benchmarks, this call is handed no reused buffer, so any allocation
        // for its result counts in every iteration.
        benchmark::DoNotOptimize(FormatReal(12.5));
    }
}
BENCHMARK(FormatRealValue);

// One cut length as the converter computes it: parse, divide, store, cut, write.
void CutLength(benchmark::State& state) {
    AllocationCount count(state);
    const std::string field = "2539.99";
    std::string out;
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        // The order matters: the quotient passes through StoreAsDouble before the cut, so the cut
        // works on the stored value and not on the direct result of the division.
        AppendReal(out, TruncateToWhole(StoreAsDouble(ParseReal(field) / LengthDivisor)));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CutLength);

void RoundedLength(benchmark::State& state) {
    AllocationCount count(state);
    const std::string field = "39";
    for (auto _ : state) {
        // Starts from ParseInteger and rounds the quotient directly, with no StoreAsDouble step
        // and no text output, so its time is not comparable with CutLength step for step.
        benchmark::DoNotOptimize(RoundToWhole(ParseInteger(field) / LengthDivisor));
    }
}
BENCHMARK(RoundedLength);

}  // namespace
}  // namespace padloom
