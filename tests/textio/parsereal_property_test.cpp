// ParseReal against the C library's correctly rounded conversion, and against
// midpoints between extended reals whose fate is decided far beyond the 19th digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "textio/classiclocale.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// Parses decimal texts with ParseReal and compares the results bit for bit with known answers. For
// random texts, built by RandomDigits and Text, the answer comes from the C library. For midpoints
// it is computed from integers, and WideDigits writes the exact midpoint, to which tails of
// thousands of digits are added. Each test fills its own Mismatches and asserts on the count after
// its loop, so one wrong text does not hide the rest.
__extension__ typedef unsigned __int128 Wide;

// The 80-bit format fills ten bytes; storage beyond them may be padding with arbitrary content.
// Unlike ==, this also tells -0 from 0.
bool SameBits(Extended a, Extended b) {
    return std::memcmp(&a, &b, 10) == 0;
}

Extended LibraryValue(const std::string& text) {
    return ClassicTextToReal(text.c_str());
}

class Mismatches {
public:
    void Check(const std::string& text, Extended expected) {
        const Extended actual = ParseReal(text);
        // The && raises count_ only on a mismatch, so Count gives the full total though the report
        // stops at ten.
        if (!SameBits(expected, actual) && count_++ < 10) {
            report_ << text.substr(0, 80) << (text.size() > 80 ? "..." : "") << ": "
                    << std::hexfloat << actual << " expected " << expected << '\n';
        }
    }
    int Count() const { return count_; }
    std::string Report() const { return report_.str(); }

private:
    int count_ = 0;
    std::ostringstream report_;
};

// digits with a point placed scale digits from the right, and an exponent.
std::string Text(const std::string& digits, std::size_t scale, int exponent) {
    std::string text = digits;
    if (scale > 0) {
        // Pads with zeros so that one digit stays before the point: "12" with scale 4 becomes
        // "00012", then "0.0012".
        if (scale >= text.size()) {
            text.insert(0, scale - text.size() + 1, '0');
        }
        text.insert(text.size() - scale, 1, '.');
    }
    text += 'e';
    text += std::to_string(exponent);
    return text;
}

std::string RandomDigits(std::mt19937_64& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

TEST(ParseRealPropertyTest, ShortMantissasRoundOnceLikeTheCLibrary) {
    Mismatches mismatches;
    std::mt19937_64 random(64);
    for (int i = 0; i < 1000000; ++i) {
        // At most 19 digits, so the digits read as a whole number are below 10^19 and fit in 64
        // bits.
        const int count = static_cast<int>(random() % 19) + 1;
        const std::string digits = RandomDigits(random, count);
        const std::string text = Text(digits, random() % 26, static_cast<int>(random() % 61) - 30);
        mismatches.Check(text, LibraryValue(text));
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

TEST(ParseRealPropertyTest, LongAndFarOutTextsRoundLikeTheCLibrary) {
    Mismatches mismatches;
    std::mt19937_64 random(80);
    for (int i = 0; i < 50000; ++i) {
        const int count = static_cast<int>(random() % 60) + 1;
        const std::string digits = RandomDigits(random, count);
        const std::string text =
            Text(digits, random() % 30, static_cast<int>(random() % 9960) - 4990);
        // Check does not catch exceptions, and ParseReal is expected to reject a text too large
        // for the format, so such texts are passed over.
        if (std::isinf(LibraryValue(text))) {
            continue;
        }
        mismatches.Check(text, LibraryValue(text));
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

std::string WideDigits(Wide value) {
    std::string digits;
    // The loop body runs before the test so that zero gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

TEST(ParseRealPropertyTest, MidpointsAreDecidedByTheLastNonzeroDigit) {
    // (2^64 + 2t + 1) x 2^j lies halfway between two neighbouring extended reals.
    Mismatches mismatches;
    std::mt19937_64 random(65);
    for (int i = 0; i < 200; ++i) {
        // t stays below 2^62, so 2^63 + t + 1 fits in 64 bits and the midpoint, below 2^65 before
        // a shift of at most 59, fits in 128.
        const std::uint64_t t = random() >> 2;
        const int j = static_cast<int>(random() % 60);
        const Wide midpoint = ((Wide{1} << 64) + 2 * Wide{t} + 1) << j;
        // For t = 0 and j = 0 this is 2^64, the midpoint is 2^64 + 1 and upper is 2^64 + 2.
        const Extended lower =
            std::ldexp(static_cast<Extended>((std::uint64_t{1} << 63) + t), j + 1);
        const Extended upper =
            std::ldexp(static_cast<Extended>((std::uint64_t{1} << 63) + t + 1), j + 1);
        const std::string digits = WideDigits(midpoint);
        const std::size_t far = 11000 + random() % 6000;
        // A tie goes to the even significand. 2^63 + t is even when t is, so lower wins; for odd t
        // it is upper. Trailing zeros must not change that.
        mismatches.Check(digits, t % 2 == 0 ? lower : upper);
        mismatches.Check(digits + "." + std::string(far, '0'), t % 2 == 0 ? lower : upper);
        // A single 1 after at least 11000 zeros puts the value above the tie, so a parser that
        // drops far digits would fail for even t.
        mismatches.Check(digits + "." + std::string(far, '0') + "1", upper);
        // One less than the midpoint followed by nines stays just below the tie, whatever the
        // parity of t.
        mismatches.Check(WideDigits(midpoint - 1) + "." + std::string(far, '9'), lower);
        // The same with the point moved far to the left and made up by the exponent.
        mismatches.Check("0." + std::string(3000, '0') + digits + std::string(far, '0') + "1e" +
                             std::to_string(3000 + digits.size()),
                         upper);
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

}  // namespace
}  // namespace padloom
