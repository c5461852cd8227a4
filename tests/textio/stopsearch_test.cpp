#include "textio/stopsearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "textio/byteblocks.h"

namespace padloom {
namespace {

// Every form of the stop search the target builds: the plain 64-bit one on
// every target, beside the vector one where there is one.
constexpr std::uint64_t (*StopMaskForms[])(const char*) = {
    StopMask,
    StopMaskWith<byteblocks::WordBlocks>,
#if defined(__SSE2__)
    StopMaskWith<byteblocks::Sse2Blocks>,
#endif
};
constexpr bool (*BlockStopsForms[])(const char*, std::uint64_t*) = {
    BlockStops,
    BlockStopsWith<byteblocks::WordBlocks>,
#if defined(__SSE2__)
    BlockStopsWith<byteblocks::Sse2Blocks>,
#endif
};

constexpr char Stops[] = {'\n', '\r', 26};

// The stops by definition, for checking the byte loop itself.
std::uint64_t StopsOf(const char* at) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; ++i) {
        if (std::string_view(Stops, sizeof Stops).find(at[i]) != std::string_view::npos) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

// Every start in a text: each block form finds what the byte loop finds, and
// the byte loop what the definition says.
void ExpectBothFormsAgree(const std::string& text) {
    for (std::size_t at = 0; at + StopMaskBytes <= text.size(); ++at) {
        const std::uint64_t plain = StopMaskPlain(text.data() + at);
        ASSERT_EQ(StopsOf(text.data() + at), plain) << "at " << at;
        for (const auto form : StopMaskForms) {
            ASSERT_EQ(plain, form(text.data() + at)) << "at " << at;
        }
    }
}

// One stop of each kind at every place of the mask, among bytes with the high
// bit and a stop's low bits, and two stops side by side.
TEST(StopMask, FindsEachStopAtEveryPlace) {
    for (std::size_t at = 0; at < StopMaskBytes; ++at) {
        for (const char stop : Stops) {
            std::string text(2 * StopMaskBytes, '\x8a');
            text[at] = stop;
            ExpectBothFormsAgree(text);
            text[at + 1] = '\n';
            ExpectBothFormsAgree(text);
        }
    }
}

// Every byte value at every place: the block forms find the three stops by
// bit tricks that other byte values must not pass.
TEST(StopMask, TellsEveryByteValueAtEveryPlace) {
    for (int value = 0; value < 256; ++value) {
        std::string text(StopMaskBytes + 16, static_cast<char>(value));
        ExpectBothFormsAgree(text);
        for (std::size_t at = 0; at < StopMaskBytes; ++at) {
            std::string one(StopMaskBytes, 'x');
            one[at] = static_cast<char>(value);
            for (const auto form : StopMaskForms) {
                ASSERT_EQ(StopsOf(one.data()), form(one.data())) << value << " at " << at;
            }
        }
    }
}

// Random texts, dense and sparse in stops, with bytes next to them in value.
TEST(StopMask, AgreesWithThePlainFormOnRandomTexts) {
    const char bytes[] = {'a', '\t', '\0', '\x0b', '\x0c', '\x0e', '\x19', '\x1b', '\x8d', '\xff'};
    std::mt19937 random(1215);
    for (int i = 0; i < 1000; ++i) {
        std::string text(StopMaskBytes + random() % 64, 'a');
        const unsigned density = 1 + random() % 40;
        for (char& c : text) {
            c = random() % density == 0 ? Stops[random() % 3] : bytes[random() % sizeof bytes];
        }
        ExpectBothFormsAgree(text);
    }
}

// A block's two masks are the plain form's of its halves, and its Ctrl-Z is
// told wherever it stands, and only when there is one.
TEST(BlockStops, GivesBothHalvesAndTellsACtrlZ) {
    const auto expect = [](const std::string& block) {
        for (const auto form : BlockStopsForms) {
            std::uint64_t masks[2] = {};
            const bool ctrlZ = form(block.data(), masks);
            ASSERT_EQ(masks[0], StopMaskPlain(block.data()));
            ASSERT_EQ(masks[1], StopMaskPlain(block.data() + StopMaskBytes));
            ASSERT_EQ(ctrlZ, block.find('\x1a') != std::string::npos);
        }
    };
    for (std::size_t at = 0; at < 2 * StopMaskBytes; ++at) {
        for (const char c : {'\x1a', '\n', '\r', '\x8a', '\x9a', '\x0b'}) {
            std::string block(2 * StopMaskBytes, 'a');
            block[at] = c;
            expect(block);
            block[(at + 77) % block.size()] = '\n';
            expect(block);
        }
    }
    std::mt19937 random(1216);
    for (int i = 0; i < 1000; ++i) {
        std::string block(2 * StopMaskBytes, 'a');
        for (char& c : block) {
            c = random() % 20 == 0 ? Stops[random() % 3] : static_cast<char>(random() % 256);
        }
        expect(block);
    }
}

}  // namespace
}  // namespace padloom
