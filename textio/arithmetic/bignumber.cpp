#include "textio/arithmetic/bignumber.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace padloom {

namespace {

constexpr int LimbBits = 32;
constexpr std::uint32_t FivePower13 = 1220703125;  // the largest power of five in a limb

// The table's step: 5^(TableStep x k) is kept, the rest is multiplied in. Its
// size reaches past 5^16561, the largest power the number rules ask for (11,600
// kept digits of a value near 10^-4960); a larger one is multiplied out from the top.
constexpr int TableStep = 128;
constexpr std::size_t TableSize = 130;

}  // namespace

BigNumber::BigNumber(Wide value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= LimbBits;
    }
}

void BigNumber::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

int BigNumber::BitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    return static_cast<int>(limbs_.size()) * LimbBits - std::countl_zero(limbs_.back());
}

Wide BigNumber::BitsFrom(int position) const {
    const auto limb = [this](int index) -> Wide {
        const auto at = static_cast<std::size_t>(index);
        return at < limbs_.size() ? limbs_[at] : 0;
    };
    const int first = position / LimbBits;
    const int offset = position % LimbBits;
    Wide bits = 0;
    for (int i = 3; i >= 0; --i) {
        bits = (bits << LimbBits) | limb(first + i);
    }
    if (offset != 0) {
        // Four limbs hold 128 bits; at an offset the fifth gives the top ones.
        bits = (bits >> offset) | (limb(first + 4) << (4 * LimbBits - offset));
    }
    return bits;
}

bool BigNumber::AnyBitBelow(int position) const {
    const std::size_t whole = static_cast<std::size_t>(position / LimbBits);
    for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i) {
        if (limbs_[i] != 0) {
            return true;
        }
    }
    const int offset = position % LimbBits;
    return offset != 0 && whole < limbs_.size() &&
           (limbs_[whole] & ((std::uint32_t{1} << offset) - 1)) != 0;
}

void BigNumber::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> LimbBits;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    Trim();
}

void BigNumber::MultiplyByPowerOfFive(int power) {
    for (; power >= 13; power -= 13) {
        MultiplyAdd(FivePower13, 0);
    }
    std::uint32_t rest = 1;
    for (; power > 0; --power) {
        rest *= 5;
    }
    MultiplyAdd(rest, 0);
}

void BigNumber::ShiftLeft(int bits) {
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const int whole = bits / LimbBits;
    const int offset = bits % LimbBits;
    if (offset != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (LimbBits - offset);
            limb = (limb << offset) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0);
}

BigNumber operator*(const BigNumber& a, const BigNumber& b) {
    BigNumber product;
    if (a.IsZero() || b.IsZero()) {
        return product;
    }
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            const std::uint64_t sum =
                std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> LimbBits;
        }
        product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    return product;
}

namespace {

using Limbs = std::vector<std::uint32_t>;
constexpr std::uint64_t Base = std::uint64_t{1} << LimbBits;

// Division by a one-limb divisor, limb by limb from the top.
Wide ShortDivide(const Limbs& dividend, std::uint32_t divisor, bool& remainder) {
    Wide quotient = 0;
    std::uint64_t rest = 0;
    for (std::size_t i = dividend.size(); i-- > 0;) {
        const std::uint64_t current = (rest << LimbBits) | dividend[i];
        quotient = (quotient << LimbBits) | (current / divisor);
        rest = current % divisor;
    }
    remainder = rest != 0;
    return quotient;
}

// limbs shifted left by shift (below 32 bits), with room for extra limbs on top.
Limbs ShiftedLeft(const Limbs& limbs, int shift, std::size_t extra) {
    Limbs shifted(limbs.size() + extra, 0);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        shifted[i] = (limbs[i] << shift) | carry;
        carry = static_cast<std::uint32_t>((std::uint64_t{limbs[i]} << shift) >> LimbBits);
    }
    if (extra != 0) {
        shifted[limbs.size()] = carry;
    }
    return shifted;
}

// The quotient digit of un[j .. j+n] / vn from the top two limbs of the one and
// the top limb of the other: never too small, and after the correction here at
// most one too large (the divisor's top bit is set).
std::uint64_t EstimateDigit(const Limbs& un, std::size_t j, const Limbs& vn) {
    const std::size_t n = vn.size();
    const std::uint64_t top = (std::uint64_t{un[j + n]} << LimbBits) | un[j + n - 1];
    std::uint64_t estimate = top / vn[n - 1];
    std::uint64_t rest = top % vn[n - 1];
    while (estimate >= Base || estimate * vn[n - 2] > ((rest << LimbBits) | un[j + n - 2])) {
        --estimate;
        rest += vn[n - 1];
        if (rest >= Base) {
            break;
        }
    }
    return estimate;
}

// un[j .. j+n] -= digit x vn; true when that went below zero (un then holds the
// difference plus Base^(n+1)).
bool SubtractMultiple(Limbs& un, std::size_t j, const Limbs& vn, std::uint64_t digit) {
    const std::size_t n = vn.size();
    std::int64_t borrow = 0;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t product = digit * vn[i] + carry;
        carry = product >> LimbBits;
        const std::int64_t difference =
            std::int64_t{un[i + j]} - static_cast<std::int64_t>(product & 0xFFFFFFFF) + borrow;
        un[i + j] = static_cast<std::uint32_t>(difference);
        borrow = difference >> LimbBits;
    }
    const std::int64_t difference =
        std::int64_t{un[j + n]} - static_cast<std::int64_t>(carry) + borrow;
    un[j + n] = static_cast<std::uint32_t>(difference);
    return difference < 0;
}

// un[j .. j+n] += vn, the carry out of the top dropped: it cancels the borrow
// SubtractMultiple left.
void AddBack(Limbs& un, std::size_t j, const Limbs& vn) {
    const std::size_t n = vn.size();
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum = std::uint64_t{un[i + j]} + vn[i] + (sum >> LimbBits);
        un[i + j] = static_cast<std::uint32_t>(sum);
    }
    un[j + n] += static_cast<std::uint32_t>(sum >> LimbBits);
}

}  // namespace

Wide BigNumber::Divide(const BigNumber& dividend, const BigNumber& divisor, bool& remainder) {
    const std::size_t n = divisor.limbs_.size();
    const std::size_t m = dividend.limbs_.size();
    if (m < n) {
        remainder = !dividend.IsZero();
        return 0;
    }
    if (n == 1) {
        return ShortDivide(dividend.limbs_, divisor.limbs_[0], remainder);
    }
    // Long division of operands shifted until the divisor's top bit is set, one
    // 32-bit quotient digit at a time.
    const int shift = std::countl_zero(divisor.limbs_.back());
    const Limbs vn = ShiftedLeft(divisor.limbs_, shift, 0);
    Limbs un = ShiftedLeft(dividend.limbs_, shift, 1);
    Wide quotient = 0;
    for (std::size_t j = m - n + 1; j-- > 0;) {
        std::uint64_t digit = EstimateDigit(un, j, vn);
        if (SubtractMultiple(un, j, vn, digit)) {
            // The estimate was one too large.
            --digit;
            AddBack(un, j, vn);
        }
        quotient = (quotient << LimbBits) | digit;
    }
    remainder = std::any_of(un.begin(), un.begin() + static_cast<std::ptrdiff_t>(n),
                            [](std::uint32_t limb) { return limb != 0; });
    return quotient;
}

BigNumber FivePower(int power) {
    // Built once, on the first call, and only read after that: safe for any number
    // of threads (a function's static is initialised once). Some 300 KB, made in
    // about a millisecond.
    static const std::vector<BigNumber> table = [] {
        std::vector<BigNumber> powers{BigNumber(1)};
        while (powers.size() < TableSize) {
            BigNumber next = powers.back();
            next.MultiplyByPowerOfFive(TableStep);
            powers.push_back(std::move(next));
        }
        return powers;
    }();
    const std::size_t step = std::min(static_cast<std::size_t>(power / TableStep), TableSize - 1);
    BigNumber result = table[step];
    result.MultiplyByPowerOfFive(power - static_cast<int>(step) * TableStep);
    return result;
}

}  // namespace padloom
