// The vector kernels of the line path against their plain forms, on the lines
// of a generated listing: the keyword scan of every line and the stop search
// of the line reader over 128-byte blocks, and the tab search that splits
// each line into its fields.
#include <benchmark/benchmark.h>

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

const char* StopPlain(const char*, const char* from, const char* end) {
    return padloom::FindStopPlain(from, end);
}

// The reader's walk: each 128-byte block searched from stop to stop.
template <const char* (*Find)(const char*, const char*, const char*)>
void StopSearch(benchmark::State& state) {
    const std::string& text = ListingText();
    constexpr std::size_t Block = 128;
    for (auto _ : state) {
        std::size_t stops = 0;
        for (std::size_t at = 0; at < text.size(); at += Block) {
            const char* const begin = text.data() + at;
            const char* const end = begin + std::min(Block, text.size() - at);
            for (const char* from = begin; from != end;) {
                const char* const stop = Find(begin, from, end);
                if (stop == end) {
                    break;
                }
                ++stops;
                from = stop + 1;
            }
        }
        benchmark::DoNotOptimize(stops);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ListingLines().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(StopSearch<StopPlain>)->Name("StopSearch/plain");
BENCHMARK(StopSearch<padloom::FindStop>)->Name("StopSearch/fast");

// Every field of every line, one tab search after another.
template <const char* (*Find)(const char*, const char*)>
void TabSearch(benchmark::State& state) {
    const auto& lines = ListingLines();
    for (auto _ : state) {
        std::size_t tabs = 0;
        for (std::string_view line : lines) {
            const char* const last = line.data() + line.size();
            for (const char* first = line.data();; ++tabs) {
                const char* const tab = Find(first, last);
                if (tab == last) {
                    break;
                }
                first = tab + 1;
            }
        }
        benchmark::DoNotOptimize(tabs);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ListingText().size()));
}
BENCHMARK(TabSearch<padloom::FindTabPlain>)->Name("TabSearch/plain");
BENCHMARK(TabSearch<padloom::FindTab>)->Name("TabSearch/fast");

}  // namespace

BENCHMARK_MAIN();
