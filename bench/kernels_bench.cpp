// The vector kernels of the line path against their plain forms, on the lines
// of a generated listing: the keyword scan of every line and the stop search
// of the line reader over 128-byte blocks, and the tab search that splits
// each line into its fields.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/fields.h"
#include "convert/keywordscan.h"
#include "textio/stopsearch.h"

namespace {

// An 8 MB listing from generate_listing, read once.
const std::string& ListingText() {
    static const std::string text = [] {
        std::string t;
        FILE* pipe = ::popen(PADLOOM_GENERATE_LISTING " 8M", "r");
        if (pipe == nullptr) {
            std::abort();
        }
        char block[65536];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) != 0;) {
            t.append(block, got);
        }
        if (::pclose(pipe) != 0 || t.empty()) {
            std::abort();
        }
        return t;
    }();
    return text;
}

// Its lines without their CR LF, as the dispatch sees them.
const std::vector<std::string_view>& ListingLines() {
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> v;
        std::string_view rest = ListingText();
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            v.push_back(line);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        return v;
    }();
    return lines;
}

template <unsigned (*Scan)(std::string_view)>
void KeywordScan(benchmark::State& state) {
    const auto& lines = ListingLines();
    for (auto _ : state) {
        unsigned found = 0;
        for (std::string_view line : lines) {
            found += Scan(line);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ListingText().size()));
}
BENCHMARK(KeywordScan<padloom::KeywordsInPlain>)->Name("KeywordScan/plain");
BENCHMARK(KeywordScan<padloom::KeywordsIn>)->Name("KeywordScan/fast");
BENCHMARK(KeywordScan<padloom::DispatchKeywordsInPlain>)->Name("DispatchKeywordScan/plain");
BENCHMARK(KeywordScan<padloom::DispatchKeywordsIn>)->Name("DispatchKeywordScan/fast");

// The stops of the reader's 128-byte blocks, a mask at a time.
template <std::uint64_t (*Mask)(const char*)>
void StopSearch(benchmark::State& state) {
    const std::string& text = ListingText();
    constexpr std::size_t Block = 128;
    for (auto _ : state) {
        std::size_t stops = 0;
        for (std::size_t at = 0; at + Block <= text.size(); at += Block) {
            for (std::size_t i = 0; i < Block; i += padloom::StopMaskBytes) {
                stops += static_cast<std::size_t>(std::popcount(Mask(text.data() + at + i)));
            }
        }
        benchmark::DoNotOptimize(stops);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ListingLines().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(StopSearch<padloom::StopMaskPlain>)->Name("StopSearch/plain");
BENCHMARK(StopSearch<padloom::StopMask>)->Name("StopSearch/fast");

// The tabs of every line, a mask at a time.
std::uint64_t TabsPlain(const char*, const char* at, const char* last) {
    return padloom::TabMaskPlain(at, last);
}

template <std::uint64_t (*Mask)(const char*, const char*, const char*)>
void TabSearch(benchmark::State& state) {
    const auto& lines = ListingLines();
    for (auto _ : state) {
        std::size_t tabs = 0;
        for (std::string_view line : lines) {
            const char* const last = line.data() + line.size();
            for (const char* at = line.data(); at < last; at += padloom::TabMaskBytes) {
                tabs += static_cast<std::size_t>(std::popcount(Mask(line.data(), at, last)));
            }
        }
        benchmark::DoNotOptimize(tabs);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ListingText().size()));
}
BENCHMARK(TabSearch<TabsPlain>)->Name("TabSearch/plain");
BENCHMARK(TabSearch<padloom::TabMask>)->Name("TabSearch/fast");

}  // namespace

BENCHMARK_MAIN();
