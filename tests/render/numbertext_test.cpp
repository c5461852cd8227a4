// The number text on the C library, as the browser edition builds it, against
// <charconv>, which the other builds use: the same texts both ways.
#include "render/numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/textio/propertyscale.h"

namespace padloom {
namespace {

std::string Shortest(double value) {
    // ShortestText isn't told the buffer's size, so ShortestTextMax must cover the longest text it
    // writes. Its result marks the end, so no terminating zero is needed.
    char buffer[ShortestTextMax];
    return std::string(buffer, ShortestText(buffer, value));
}

std::string CharconvText(double value) {
    char buffer[64];
    // Without a format or precision, to_chars writes the fewest digits that read back as the same
    // double, in the shorter of plain and exponent form, plain on a tie: 1000 stays "1000", while
    // 100000 becomes "1e+05". The longest such text has 24 characters, well within 64.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

TEST(NumberTextTest, ShortestTextIsCharconvsText) {
    const double cases[] = {0,
                            -0.0,
                            1,
                            -1,
                            0.1,
                            1000,
                            1e15,
                            1e16,
                            1e21,
                            1e22,
                            1e-5,
                            1e-4,
                            123.456,
                            -2.5,
                            0.0254,
                            1.0 / 3,
                            56.048,
                            1e300,
                            5e-324,
                            2.2250738585072014e-308,
                            1e100,
                            12345678901234567890.0,
                            9007199254740993.0,
                            std::numeric_limits<double>::max(),
                            -1069.2909649383464};
    for (const double value : cases) {
        EXPECT_EQ(Shortest(value), CharconvText(value)) << CharconvText(value);
    }
    // Board coordinates and their halves, and doubles of any bit pattern.
    for (int i = -20000; i <= 20000; i += 7) {
        EXPECT_EQ(Shortest(i / 10.0), CharconvText(i / 10.0));
        EXPECT_EQ(Shortest(i * 0.0254), CharconvText(i * 0.0254));
    }
    // The fixed seed gives the same cases on every run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    // Short decimals of every length, as most of a board's numbers are.
    for (int i = 0; i < PropertyCount(200000); ++i) {
        // The remainder is taken before the shift. The value is below 10^15, itself less than
        // 2^50, and dropping 0 to 49 bits spreads the lengths from fifteen digits down to a single
        // one.
        const double whole = static_cast<double>(random() % 1000000000000000ull >> (random() % 50));
        const double value = whole / std::pow(10.0, static_cast<double>(random() % 10));
        ASSERT_EQ(Shortest(value), CharconvText(value)) << whole;
        ASSERT_EQ(Shortest(-value), CharconvText(-value)) << whole;
    }
    for (int i = 0; i < PropertyCount(200000); ++i) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Random bits also form infinities and NaNs, which are left out; subnormal numbers stay
        // in.
        if (std::isfinite(value)) {
            ASSERT_EQ(Shortest(value), CharconvText(value)) << bits;
        }
    }
}

TEST(NumberTextTest, ReadDecimalTakesWhatCharconvTakes) {
    const char* cases[] = {"0",    "12.5",  "-0.25",  "1E3",      "2.5E1", "1e-5", ".5",  "5.",
                           "-.5",  "1e+5",  "",       ".",        "-",     "+1",   " 1",  "1 ",
                           "0x10", "0x1p3", "inf",    "-inf",     "nan",   "1e",   "1e+", "1.2.3",
                           "--1",  "1e999", "1e-400", "4.9e-324", "12a",   "1,5",  "-e5", "e5"};
    for (const char* text : cases) {
        const char* end = text + std::strlen(text);
        // Both results start at -7, which none of the texts spells, so a reader that reports
        // success without storing a value is noticed.
        double expected = -7;
        const auto [stop, error] = std::from_chars(text, end, expected, std::chars_format::general);
        // from_chars stops at the first character it can't use and still reports success, so "12a"
        // reads as 12 and "0x10" as 0; requiring the whole text rejects them. It also accepts
        // "inf" and "nan", which isfinite turns away.
        const bool takes = error == std::errc() && stop == end && std::isfinite(expected);
        double value = -7;
        EXPECT_EQ(ReadDecimal(text, end, value), takes) << '"' << text << '"';
        if (takes) {
            EXPECT_EQ(value, expected) << text;
        }
    }
    // Decimals of every length around the 15 digits read without strtod, the
    // point anywhere, as the picture's numbers come.
    std::mt19937_64 random(7);
    for (int i = 0; i < PropertyCount(200000); ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        // Ranges from -1 to digits, and both ends mean no point, since d runs from 0 to digits -
        // 1. With three digits, 0 gives ".123", 1 gives "1.23", and -1 or 3 gives "123".
        const int point = static_cast<int>(random() % (digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        double value = -7;
        ASSERT_TRUE(ReadDecimal(text.data(), text.data() + text.size(), value)) << text;
        ASSERT_EQ(value, expected) << text;
    }
}

}  // namespace
}  // namespace padloom
