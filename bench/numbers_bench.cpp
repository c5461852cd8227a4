// Microbenchmarks of the number rules, on the values a conversion meets most.
#include <benchmark/benchmark.h>

#include <string>

#include "textio/extended.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

void ParseIntegerField(benchmark::State& state) {
    const std::string field = "-12700";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseInteger(field));
    }
}
BENCHMARK(ParseIntegerField);

void ParseRealField(benchmark::State& state, const char* text) {
    const std::string field = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseReal(field));
    }
}
BENCHMARK_CAPTURE(ParseRealField, whole, "2540");
BENCHMARK_CAPTURE(ParseRealField, fraction, "76.2");
BENCHMARK_CAPTURE(ParseRealField, long_fraction, "-1234.567890123456");
BENCHMARK_CAPTURE(ParseRealField, exponent, "2.5E-2");
BENCHMARK_CAPTURE(ParseRealField, far_exponent, "1e500");
BENCHMARK_CAPTURE(ParseRealField, thirty_digits, "123456789012345678901234567890");

void AppendIntegerValue(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        AppendInteger(out, -2147483647 - 1);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(AppendIntegerValue);

void AppendRealValue(benchmark::State& state, Extended value) {
    std::string out;
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        AppendReal(out, value);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK_CAPTURE(AppendRealValue, whole, 100.0L);
BENCHMARK_CAPTURE(AppendRealValue, negative_whole, -118110.0L);
BENCHMARK_CAPTURE(AppendRealValue, half, 45.5L);
BENCHMARK_CAPTURE(AppendRealValue, tenth, static_cast<Extended>(0.1));
BENCHMARK_CAPTURE(AppendRealValue, large, 1e100L);

void FormatRealValue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatReal(12.5));
    }
}
BENCHMARK(FormatRealValue);

// One cut length as the converter computes it: parse, divide, store, cut, write.
void CutLength(benchmark::State& state) {
    const std::string field = "2539.99";
    std::string out;
    out.reserve(64);
    for (auto _ : state) {
        out.clear();
        AppendReal(out, TruncateToWhole(StoreAsDouble(ParseReal(field) / LengthDivisor)));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CutLength);

void RoundedLength(benchmark::State& state) {
    const std::string field = "39";
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundToWhole(ParseInteger(field) / LengthDivisor));
    }
}
BENCHMARK(RoundedLength);

}  // namespace
}  // namespace padloom
