#include "textio/stopsearch.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "textio/linereader.h"

namespace padloom {
namespace {

constexpr char Stops[] = {'\n', '\r', 26};

// The first stop by definition, for checking the byte loop itself.
std::size_t FirstStop(const std::string& block, std::size_t from) {
    const std::size_t at = block.find_first_of(std::string(Stops, sizeof Stops), from);
    return at == std::string::npos ? block.size() : at;
}

// Every search start in a block: the vector form, with its sixteen-byte steps
// and its overlapping load at the short end, finds what the byte loop finds.
void ExpectBothFormsAgree(const std::string& block) {
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    for (std::size_t from = 0; from <= block.size(); ++from) {
        const char* const plain = FindStopPlain(begin + from, end);
        ASSERT_EQ(FirstStop(block, from), static_cast<std::size_t>(plain - begin))
            << "block size " << block.size() << ", from " << from;
        ASSERT_EQ(plain, FindStop(begin, begin + from, end))
            << "block size " << block.size() << ", from " << from;
    }
}

// One stop of each kind at every place around the sixteen-byte steps, in
// blocks of every size up to three steps and around a full read: at the first
// and last byte of a step, right after one, and as the very last byte.
TEST(FindStop, FindsEachStopAtEveryOffsetOfEveryBlockSize) {
    constexpr std::size_t Full = LineReader::BufferSize;
    std::vector<std::size_t> sizes(49);
    std::iota(sizes.begin(), sizes.end(), 0);
    sizes.insert(sizes.end(), {Full / 2 - 1, Full / 2, Full / 2 + 1, Full - 1, Full});
    for (const std::size_t size : sizes) {
        ExpectBothFormsAgree(std::string(size, 'a'));
        for (std::size_t at = 0; at < size; ++at) {
            for (const char stop : Stops) {
                std::string block(size, '\x8a');  // a byte with the high bit and LF's low bits
                block[at] = stop;
                ExpectBothFormsAgree(block);
            }
        }
    }
}

// Random blocks, dense and sparse in stops, with bytes next to them in value.
TEST(FindStop, AgreesWithThePlainFormOnRandomBlocks) {
    const char bytes[] = {'a', '\t', '\0', '\x0b', '\x0c', '\x0e', '\x19', '\x1b', '\x8d', '\xff'};
    std::mt19937 random(1215);
    for (int i = 0; i < 3000; ++i) {
        std::string block(random() % (LineReader::BufferSize + 1), 'a');
        const unsigned density = 1 + random() % 40;
        for (char& c : block) {
            c = random() % density == 0 ? Stops[random() % 3] : bytes[random() % sizeof bytes];
        }
        ExpectBothFormsAgree(block);
    }
}

}  // namespace
}  // namespace padloom
