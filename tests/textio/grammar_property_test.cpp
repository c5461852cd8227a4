// ParseInteger and ParseReal accept exactly the texts their grammars describe:
// random short texts over the characters that matter, judged by regular
// expressions and the stated limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "textio/classiclocale.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// Gives zero to eight characters, so empty texts are drawn too. The alphabet must not be empty,
// since its size is the divisor. A character listed twice is drawn twice as often.
std::string RandomText(std::mt19937_64& random, std::string_view alphabet) {
    std::string text;
    const int length = static_cast<int>(random() % 9);
    for (int i = 0; i < length; ++i) {
        text += alphabet[random() % alphabet.size()];
    }
    return text;
}

// Without a NUL, find returns npos and substr then keeps the whole text.
std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// Only EConvertError counts as a refusal; an exception of another type escapes and fails the test.
bool IntegerAccepted(const std::string& text) {
    try {
        ParseInteger(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool ExpectedInteger(const std::string& whole) {
    static const std::regex decimal("^ *([+-]?)([0-9]+)$");
    static const std::regex hex("^ *([+-]?)(?:\\$|x|X|0x|0X)([0-9a-fA-F]+)$");
    const std::string text = UpToNul(whole);
    std::smatch match;
    if (std::regex_match(text, match, hex)) {
        const std::string digits = match[2].str();
        // Zeros in front do not count: "$0FFFFFFFF" leaves eight digits and passes, "$100000000"
        // leaves nine and fails. For zeros alone the search gives npos, which min turns into a
        // count of 0.
        return digits.size() - std::min(digits.find_first_not_of('0'), digits.size()) <= 8;
    }
    if (std::regex_match(text, match, decimal)) {
        const std::string digits = match[2].str();
        // Stops at the last digit at the latest, so that "000" still leaves "0" for stoll to read.
        const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
        // More than ten digits cannot fit 32 bits, and turning them away here keeps stoll from
        // throwing on a long run.
        if (digits.size() - first > 10) {
            return false;
        }
        const long long magnitude = std::stoll(digits.substr(first));
        // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
        return magnitude <= (match[1] == "-" ? 2147483648LL : 2147483647LL);
    }
    return false;
}

TEST(GrammarPropertyTest, ParseIntegerAcceptsExactlyItsGrammar) {
    std::mt19937_64 random(32);
    int mismatches = 0;
    std::ostringstream report;
    for (int i = 0; i < 200000; ++i) {
        // The length is given because the alphabet holds a NUL, where construction from the bare
        // literal would stop.
        std::string text = RandomText(random, std::string("0129af F+-$xX0 .e\0", 19));
        // Brings values near the 32-bit limit, which short random texts cannot reach: a following
        // "129" stays within it, "920" goes beyond.
        if (random() % 4 == 0) {
            text = "2147483" + text;
        }
        // The right side runs only on a mismatch, so all mismatches are counted but just the first
        // ten are reported.
        if (IntegerAccepted(text) != ExpectedInteger(text) && mismatches++ < 10) {
            report << '"' << text << "\" ";
        }
    }
    EXPECT_EQ(0, mismatches) << report.str();
}

bool RealAccepted(const std::string& text) {
    try {
        ParseReal(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// The exponent's digits are read while their value is below 500, and none may be
// left over: after leading zeros, at most three digits, or four starting below 500.
bool ExponentDigitsRead(const std::string& digits) {
    const std::string significant =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    // "4999" passes because 499 is below 500 when the last digit is read; "5000" has already
    // reached 500 with a digit left over. An empty or all-zero exponent has no significant digits
    // and passes.
    return significant.size() <= 3 ||
           (significant.size() == 4 && std::stoi(significant.substr(0, 3)) < 500);
}

// Only for the marks "." and ",".
bool ExpectedReal(const std::string& whole, char mark) {
    // Digits may be missing around the mark and after the "e", so "." and "1e" match. Unlike
    // integers, reals may have trailing spaces.
    static const std::regex point(
        "^ *([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]*))"
        "(?:[eE]([+-]?)([0-9]*))? *$");
    static const std::regex comma(
        "^ *([+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]*))"
        "(?:[eE]([+-]?)([0-9]*))? *$");
    const std::regex& grammar = mark == '.' ? point : comma;
    const std::string text = UpToNul(whole);
    std::smatch match;
    if (!std::regex_match(text, match, grammar) || !ExponentDigitsRead(match[3].str())) {
        return false;
    }
    // Within the grammar, only a value beyond the extended range fails.
    std::string normal = match[1].str();
    for (char& c : normal) {
        c = c == mark ? '.' : c;
    }
    // A lone mark counts as zero: "-." becomes "-.0" before the exponent is added.
    if (normal.find_first_of("0123456789") == std::string::npos) {
        normal += '0';
    }
    // Fills in a missing exponent, so "1e-" is judged as "1e-0" and "5" as "5e0".
    normal += 'e' + match[2].str() + (match[3].length() ? match[3].str() : "0");
    // Underflow gives a finite value and so counts as accepted; only overflow is refused.
    return !std::isinf(ClassicTextToReal(normal.c_str()));
}

TEST(GrammarPropertyTest, ParseRealAcceptsExactlyItsGrammar) {
    std::mt19937_64 random(80);
    const char previous = DecimalMark();
    for (char mark : {'.', ','}) {
        // ParseReal takes the mark from this shared setting, while ExpectedReal gets it as an
        // argument; both must be the same.
        SetDecimalMark(mark);
        int mismatches = 0;
        std::ostringstream report;
        for (int i = 0; i < 200000; ++i) {
            std::string text = RandomText(random, std::string("0159 .,eE+-x$I\0", 15));
            // Exponents up to 5999, often lengthened by the random text, fall on both sides of the
            // range's edge and of the limit on exponent digits.
            if (random() % 3 == 0) {
                text = (random() % 2 ? "1e-" : "1e") + std::to_string(random() % 6000) + text;
            }
            if (RealAccepted(text) != ExpectedReal(text, mark) && mismatches++ < 10) {
                report << '"' << text << "\" ";
            }
        }
        EXPECT_EQ(0, mismatches) << "mark " << mark << ": " << report.str();
    }
    // The mark outlives the test, so it is put back for the tests that follow; EXPECT_EQ above
    // does not return early.
    SetDecimalMark(previous);
}

}  // namespace
}  // namespace padloom
