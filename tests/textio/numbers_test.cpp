#include "textio/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/textio/extendedtesting.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"

namespace padloom {
namespace {

// Sets a decimal mark for one test and puts the previous one back.
class MarkScope {
public:
    explicit MarkScope(char mark) : previous_(DecimalMark()) { SetDecimalMark(mark); }
    ~MarkScope() { SetDecimalMark(previous_); }

private:
    char previous_;
};

std::string ConvertMessage(std::string_view text, bool integer) {
    try {
        if (integer) {
            ParseInteger(text);
        } else {
            ParseReal(text);
        }
    } catch (const EConvertError& failure) {
        return failure.Message();
    }
    return "accepted";
}

TEST(ParseIntegerTest, AcceptsDecimalAndHexForms) {
    const struct {
        std::string_view text;
        Integer value;
    } cases[] = {
        {"1234", 1234},
        {"-0", 0},
        {"+0", 0},
        {"+17", 17},
        {"007", 7},
        {"  42", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // negatives past the short decimal: a blank, leading zeros, 9 or 10 digits
        {" -42", -42},
        {"-0000000017", -17},
        {"-123456789", -123456789},
        {"-2147483647", -2147483647},
        {"$1F", 31},
        {"0x1f", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"-$FFFFFFFF", 1},
        {"-$80000000", -2147483647 - 1},
        {"$000000000001", 1},
        {"$0FFFFFFFF", -1},
        {"0", 0},
        {"00000000000000000000000000042", 42},
        {"x10", 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, ParseInteger(c.text)) << c.text;
    }
}

TEST(ParseIntegerTest, RejectsEverythingElseQuotingTheWholeText) {
    const std::string_view texts[] = {
        "42 ", "2147483648", "-2147483649", "99999999999", "$100000000", "$123456789", "",    "-",
        "$",   "0x",         "12.5",        "1e3",         "- 5",        "1 000",      " ",   "\t5",
        "+-5", "$G",         "5x",          "0x-5",        "$ 5",        "1,000",      "0b1",
    };
    for (std::string_view text : texts) {
        EXPECT_EQ("'" + std::string(text) + "' is not a valid integer value",
                  ConvertMessage(text, true))
            << text;
    }
}

TEST(ParseIntegerTest, ANulEndsTheText) {
    using namespace std::string_literals;
    EXPECT_EQ(12, ParseInteger("12\0"
                               "34"s));
    EXPECT_EQ(12, ParseInteger("12\0x"s));
    // Fields of every length around the eight bytes a word holds, the NUL at
    // every place in them, then digits or more NULs and a digit: a NUL ends a
    // field of nine bytes or more as it ends a short one.
    EXPECT_EQ(25400, ParseInteger("25400\0\0\0"
                                  "7"s));
    const std::string digits = "1029384756";
    Integer value = 0;
    for (std::size_t nul = 1; nul <= digits.size(); ++nul) {
        value = value * 10 + (digits[nul - 1] - '0');
        for (std::size_t length = nul + 2; length <= 12; ++length) {
            for (const char after : {'7', '\0'}) {
                std::string text = digits.substr(0, nul) + '\0';
                text.resize(length - 1, after);
                text += '7';
                EXPECT_EQ(value, ParseInteger(text)) << length << " bytes, the NUL after " << nul;
                EXPECT_EQ(-value, ParseInteger("-" + text))
                    << length << " bytes, the NUL after " << nul;
            }
        }
    }
    // The message still quotes the field as it was given.
    EXPECT_EQ("'\0' is not a valid integer value"s, ConvertMessage("\0"s, true));
    EXPECT_EQ("'1 \0' is not a valid integer value"s, ConvertMessage("1 \0"s, true));
}

// The word-wide read of the short decimal and its byte loop: every text of up
// to four bytes from an alphabet of digits and their neighbours, random texts
// of every length around the eight the word holds, with each byte once
// replaced; the answer and the value must be the same, and ParseInteger's,
// and the full rules must read what the byte loop reads.
TEST(ReadShortDecimal, AgreesWithThePlainFormAndWithParseInteger) {
    const char alphabet[] = {'0', '1', '5', '9', '-', '+', ' ', '/', ':', '\0', '\xb0', 'x'};
    const auto expectAgreement = [](const std::string& text) {
        Integer plain = 12345;
        Integer fast = 12345;
        const bool plainRead = ReadShortDecimalPlain(text, plain);
        const bool nineDigits = text.size() - (text[0] == '-' ? 1 : 0) == 9;
        // Nine digits are the byte loop's alone.
        ASSERT_EQ(plainRead && !nineDigits, ReadShortDecimal(text, fast)) << "'" << text << "'";
        if (plainRead) {
            ASSERT_EQ(plain, ParseIntegerInFull(text)) << text;
        }
        if (plainRead && !nineDigits) {
            ASSERT_EQ(plain, fast) << text;
            ASSERT_EQ(plain, ParseInteger(text)) << text;
        }
    };
    std::string text;
    const std::function<void(std::size_t)> every = [&](std::size_t left) {
        expectAgreement(text);
        if (left == 0) {
            return;
        }
        for (const char c : alphabet) {
            text.push_back(c);
            every(left - 1);
            text.pop_back();
        }
    };
    every(4);
    std::mt19937 random(20);
    for (int i = 0; i < 20000; ++i) {
        std::string digits(random() % 12, '0');
        for (char& c : digits) {
            c = static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) {
            digits.insert(0, "-");
        }
        expectAgreement(digits);
        if (!digits.empty()) {
            std::string changed = digits;
            changed[random() % changed.size()] = alphabet[random() % sizeof alphabet];
            expectAgreement(changed);
        }
    }
    // Each byte of texts of three to ten digits, with and without the sign,
    // replaced by every byte of the alphabet in turn: the word's two loads
    // overlap differently for each length.
    for (std::size_t length = 3; length <= 10; ++length) {
        for (const std::string sign : {"", "-"}) {
            const std::string digits = sign + std::string("9081726354").substr(0, length);
            expectAgreement(digits);
            for (std::size_t at = 0; at < digits.size(); ++at) {
                for (const char c : alphabet) {
                    std::string changed = digits;
                    changed[at] = c;
                    expectAgreement(changed);
                }
            }
            // Leading zeros of every count, and the largest value of the length.
            for (std::size_t zeros = 1; zeros <= length; ++zeros) {
                expectAgreement(sign + std::string(zeros, '0') + std::string(length - zeros, '7'));
            }
            expectAgreement(sign + std::string(length, '9'));
        }
    }
    // Every digit count at its edges, both signs.
    for (std::uint32_t bound = 1; bound <= 1000000000u; bound *= 10) {
        for (const std::uint32_t magnitude : {bound - 1, bound, bound + 1}) {
            expectAgreement(std::to_string(magnitude));
            expectAgreement("-" + std::to_string(magnitude));
        }
    }
}

// The one-pass read of the short real and the full rules give the same bits
// (signed zeros included) wherever the short read takes the text: digits on
// either side of the mark up to the 19 that fit, trailing zeros, a leading
// "-"; and it declines every other form, which the full rules then read.
TEST(ReadShortReal, AgreesWithTheFullRules) {
    const auto expectAgreement = [](const std::string& text) {
        Extended fast = 12345;
        if (ReadShortReal(text, fast)) {
            ASSERT_EQ(Bits(ParseRealInFull(text)), Bits(fast)) << text;
            ASSERT_EQ(Bits(ParseReal(text)), Bits(fast)) << text;
        }
    };
    const std::string_view declined[] = {"",
                                         ".",
                                         "-",
                                         "-.",
                                         "+1",
                                         " 1",
                                         "1 ",
                                         "1e3",
                                         "1.2.3",
                                         "--1",
                                         "1-",
                                         "0x10",
                                         "1,5",
                                         "INF",
                                         "12345678901234567890",
                                         "1234567890.1234567890"};
    for (const std::string_view text : declined) {
        Extended value;
        EXPECT_FALSE(ReadShortReal(text, value)) << text;
    }
    const std::string_view taken[] = {"0",
                                      "-0",
                                      "0.000",
                                      "-.0",
                                      "5.",
                                      ".5",
                                      "-.5",
                                      "0.1",
                                      "61074.59",
                                      "100",
                                      "1234567890123456789",
                                      "9999999999999999999",
                                      ".1234567890123456789",
                                      "-2147483648.5"};
    for (const std::string_view text : taken) {
        Extended value;
        EXPECT_TRUE(ReadShortReal(text, value)) << text;
        expectAgreement(std::string(text));
    }
    std::mt19937 random(21);
    for (int i = 0; i < 20000; ++i) {
        std::string text(1 + random() % 21, '0');
        for (char& c : text) {
            c = static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 != 0) {
            text.insert(random() % (text.size() + 1), ".");
        }
        if (random() % 3 == 0) {
            text.insert(0, "-");
        }
        expectAgreement(text);
    }
}

TEST(ParseRealTest, AcceptsTheGrammar) {
    const struct {
        std::string_view text;
        Extended value;
    } cases[] = {
        {"12.5", 12.5},
        {" 7 ", 7},
        {"   7   ", 7},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {".e5", 0},
        {"+3", 3},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"1000e0", 1000},
        {"2.5E-2", Scaled(0xCCCCCCCCCCCCCCCD, -69)},
        {"0.1", Scaled(0xCCCCCCCCCCCCCCCD, -67)},
        {"1e", 1},
        {"1e-", 1},
        {"1e+", 1},
        {"1e500", Scaled(0xF9B2FF649B8695D7, 1597)},
        {"1e00499", Scaled(0xC7C265EA160544AC, 1594)},
        {"1e-0000000000000000000000000000000004", Scaled(0xD1B71758E219652C, -77)},
        {"12.7", Scaled(0xCB33333333333333, -60)},
        {"76.2", Scaled(0x4C33333333333333, -56)},
        {"2539.99", Scaled(0x9EBFD70A3D70A3D7, -52)},
        {"18446744073709551615", Scaled(18446744073709551615u, 0)},
        {"1e27", Scaled(0xCECB8F27F4200F3A, 26)},
        {"1e30", Scaled(0xC9F2C9CD04674EDF, 36)},
        {"123456789e-27", Scaled(0x91C0866398664413, -126)},
        {"0.000000000000000000000000000000000000001", Scaled(0xAE397D8AA96C1B78, -193)},
        {"100000000000000000000000000000", Scaled(0xA18F07D736B90BE5, 33)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(c.value), Bits(ParseReal(c.text))) << c.text;
    }
}

TEST(ParseRealTest, SignedZerosStaySigned) {
    EXPECT_TRUE(ParseReal("-0").Negative());
    EXPECT_TRUE(ParseReal("-.").Negative());
    EXPECT_TRUE(ParseReal("-0e4999").Negative());
    EXPECT_FALSE(ParseReal("0.000").Negative());
}

TEST(ParseRealTest, RejectsEverythingElseQuotingTheWholeText) {
    const std::string_view texts[] = {
        "1e4999", "1e5000", "1e05000", "1,5",     "1.2.3", "1 000",    "$10", "0x10",
        "INF",    "inf",    "NAN",     "",        "-",     "e5",       "- 5", "+",
        " ",      "1e5 5",  "1e+-5",   "1 e5",    "1e 5",  "\t1",      "1\t", "--1",
        "1..",    "..",     "1e9999",  "-1e4999", "1d5",   "1e500000",
    };
    for (std::string_view text : texts) {
        EXPECT_EQ("'" + std::string(text) + "' is not a valid floating point value",
                  ConvertMessage(text, false))
            << text;
    }
}

TEST(ParseRealTest, ANulEndsTheText) {
    using namespace std::string_literals;
    EXPECT_EQ(Extended(1.5), ParseReal("1.5\0garbage"s));
    EXPECT_EQ(Extended(1.5), ParseReal(" 1.5 \0 x"s));
    EXPECT_EQ("' 1.5 x\0' is not a valid floating point value"s,
              ConvertMessage(" 1.5 x\0"s, false));
}

TEST(ParseRealTest, ReachesTheEdgesOfTheExtendedRange) {
    // Largest finite extended real and the point halfway to the next power of two.
    const Extended largest = LargestExtended;
    EXPECT_EQ(Bits(largest), Bits(ParseReal("1.189731495357231765021263853030970205169e4932")));
    EXPECT_EQ(Bits(largest), Bits(ParseReal("1.189731495357231765053511589829488667965e4932")));
    EXPECT_EQ(
        "'1.189731495357231765053511589829488667967e4932' is not a valid floating point "
        "value",
        ConvertMessage("1.189731495357231765053511589829488667967e4932", false));
    // Underflow is silent: the smallest subnormal, and zero below half of it.
    const Extended tiny = SmallestExtended;
    EXPECT_EQ(Bits(tiny), Bits(ParseReal("3.6451995318824746025e-4951")));
    EXPECT_EQ(Bits(tiny), Bits(ParseReal("1.9e-4951")));
    EXPECT_EQ(Bits(0), Bits(ParseReal("1.8e-4951")));
    EXPECT_EQ(Bits(0), Bits(ParseReal("1e-4999")));
    EXPECT_EQ(Bits(-0.0), Bits(ParseReal("-1e-4999")));
}

TEST(ParseRealTest, LongMantissasRoundCorrectly) {
    // 2^64 + 1 needs 65 bits: a tie between 2^64 and 2^64 + 2, broken to even.
    EXPECT_EQ(Bits(0x1p64), Bits(ParseReal("18446744073709551617")));
    // One more digit far away decides the tie upwards.
    EXPECT_EQ(Bits(Scaled(0x8000000000000001, 1)),
              Bits(ParseReal("18446744073709551617.000000000001")));
    std::string tie = "18446744073709551617." + std::string(20000, '0');
    EXPECT_EQ(Bits(0x1p64), Bits(ParseReal(tie)));
    EXPECT_EQ(Bits(Scaled(0x8000000000000001, 1)), Bits(ParseReal(tie + "1")));
    // Thousands of zeros on either side of the digits change nothing.
    EXPECT_EQ(Bits(12.5),
              Bits(ParseReal(std::string(50000, '0') + "12.5" + std::string(50000, '0'))));
    EXPECT_EQ(Bits(1.25), Bits(ParseReal("0." + std::string(3000, '0') + "125e3001")));
    EXPECT_EQ(Bits(Scaled(0xBF21E44003ACDD2D, 933)), Bits(ParseReal("1" + std::string(300, '0'))));
    EXPECT_EQ("'1" + std::string(5000, '0') + "' is not a valid floating point value",
              ConvertMessage("1" + std::string(5000, '0'), false));
}

TEST(ParseRealTest, ReadsTheDecimalMark) {
    MarkScope comma(',');
    EXPECT_EQ(Extended(1.5), ParseReal("1,5"));
    EXPECT_EQ(Extended(-0.25), ParseReal(" -,25e0 "));
    EXPECT_EQ("'1.5' is not a valid floating point value", ConvertMessage("1.5", false));
    // Integers never use it.
    EXPECT_EQ("'1,5' is not a valid integer value", ConvertMessage("1,5", true));
}

TEST(FormatIntegerTest, WritesPlainDigits) {
    EXPECT_EQ("0", FormatInteger(0));
    EXPECT_EQ("6", FormatInteger(6));
    EXPECT_EQ("-1234", FormatInteger(-1234));
    EXPECT_EQ("2147483647", FormatInteger(2147483647));
    EXPECT_EQ("-2147483648", FormatInteger(-2147483647 - 1));
    MarkScope comma(',');
    EXPECT_EQ("1000000", FormatInteger(1000000));
}

// The digits are counted first and filled in from the back, two at a time:
// every digit count, on both sides of each power of ten, both signs, must
// give the C library's text, within IntegerTextCapacity bytes.
TEST(FormatIntegerTest, IntoABufferAtEveryDigitCount) {
    std::vector<Integer> values = {0, 2147483647, -2147483647 - 1};
    for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
        for (const std::int64_t v : {power - 1, power, power + 1, 2 * power + 3}) {
            values.push_back(static_cast<Integer>(v));
            values.push_back(static_cast<Integer>(-v));
        }
    }
    for (const Integer value : values) {
        char text[IntegerTextCapacity];
        const char* const end = FormatIntegerInto(text, value);
        ASSERT_LE(end - text, static_cast<std::ptrdiff_t>(IntegerTextCapacity)) << value;
        EXPECT_EQ(std::to_string(value),
                  std::string_view(text, static_cast<std::size_t>(end - text)))
            << value;
        EXPECT_EQ(std::to_string(value), FormatInteger(value)) << value;
    }
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FormatRealTest, WritesTheGeneralForm) {
    const struct {
        Extended value;
        std::string_view text;
    } cases[] = {
        {1234, "1234"},
        {-1234, "-1234"},
        {0.0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {12.5, "12.5"},
        {45.5, "45.5"},
        {FromBits(0x3FB999999999999A), "0.1"},                // 0.1
        {FromBits(0x3FD3333333333334), "0.3"},                // 0.1 + 0.2
        {FromBits(0x3FD5555555555555), "0.333333333333333"},  // 1/3
        {FromBits(0x3FE5555555555555), "0.666666666666667"},  // 2/3
        {FromBits(0x4028B0FCD32F707A), "12.3456789012346"},   // 12.345678901234567
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1000000000000005.0, "1.00000000000001E15"},
        {999999999999999.5, "1E15"},
        {FromBits(0x3F1A36E2EB1C432D), "0.0001"},   // 0.0001
        {FromBits(0x3F23A92A30553261), "0.00015"},  // 0.00015
        {FromBits(0x3EE4F8B588E368F1), "1E-5"},     // 0.00001
        {FromBits(0x3EEF75104D551D69), "1.5E-5"},   // 0.000015
        {-2.5e20, "-2.5E20"},
        {1e100, "1E100"},
        {9e18, "9E18"},
        {-1e-300, "-1E-300"},
        {Scaled(0xA5B36E00F636D96E, -83), "1.23456789012345E-6"},
        {0.001, "0.001"},
        {0.5, "0.5"},
        {1e14 + 0.5, "100000000000001"},  // the sixteenth digit a 5: halves go up
        {1e14 + 0.25, "100000000000000"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {LargestExtended, "1.18973149535723E4932"},
        {SmallestExtended, "3.64519953188247E-4951"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, FormatReal(c.value)) << Bits(c.value);
    }
}

TEST(FormatRealTest, RoundsTwiceFromTheExactValue) {
    // Exact 19-digit integers: the 18-digit rounding breaks the tie to even, then
    // the sixteenth digit of that result decides.
    EXPECT_EQ("1.23456789012346E18",
              FormatReal(Scaled(1234567890123454995u, 0)));  // ...499|5 -> 500
    EXPECT_EQ("1.23456789012345E18",
              FormatReal(Scaled(1234567890123454985u, 0)));  // ...498|5 -> 498
    // The double just below 0.5 is 0.499999999999999944...: its sixteenth digit carries.
    EXPECT_EQ("0.5", FormatReal(FromBits(0x3FDFFFFFFFFFFFFF)));
    // A carry out of fifteen nines moves the value from the E form to plain digits:
    // the double just below 0.0001 is 9.99999999999999912...E-5.
    EXPECT_EQ("0.0001", FormatReal(FromBits(0x3F1A36E2EB1C432C)));
    EXPECT_EQ("0.0001", FormatReal(Scaled(0xD1B71758E21947A8, -77)));
    EXPECT_EQ("9.99999999999999E-5", FormatReal(Scaled(0xD1B71758E21941C1, -77)));
    // 99999999999999.953125: sixteenth digit 5, the carry gives fifteen digits.
    EXPECT_EQ("100000000000000", FormatReal(FromBits(0x42D6BCC41E8FFFFD)));
}

TEST(FormatRealTest, WritesTheDecimalMark) {
    MarkScope comma(',');
    EXPECT_EQ("12,5", FormatReal(12.5));
    EXPECT_EQ("-2,5E20", FormatReal(-2.5e20));
    EXPECT_EQ("0,0001", FormatReal(FromBits(0x3F1A36E2EB1C432D)));
    EXPECT_EQ("1234", FormatReal(1234));
}

TEST(FormatRealTest, AppendsToTheCallersText) {
    std::string out = "x=";
    AppendReal(out, 12.5);
    out += ' ';
    AppendInteger(out, -7);
    out += ' ';
    AppendReal(out, -0.0);
    EXPECT_EQ("x=12.5 -7 0", out);
}

}  // namespace
}  // namespace padloom
