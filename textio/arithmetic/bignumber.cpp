#include "textio/arithmetic/bignumber.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace padloom {

namespace {

constexpr int LimbBits = 32;
constexpr std::uint32_t FivePower13 = 1220703125;  // the largest power of five in a limb

// The table's step: 5^(TableStep x k) is kept, the rest is multiplied in.
constexpr int TableStep = 128;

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

Wide BigNumber::Divide(const BigNumber& dividend, const BigNumber& divisor, bool& remainder) {
    const std::vector<std::uint32_t>& v = divisor.limbs_;
    const std::size_t n = v.size();
    const std::size_t m = dividend.limbs_.size();
    if (m < n) {
        remainder = !dividend.IsZero();
        return 0;
    }
    if (n == 1) {
        // Short division.
        Wide quotient = 0;
        std::uint64_t rest = 0;
        for (std::size_t i = m; i-- > 0;) {
            const std::uint64_t current = (rest << LimbBits) | dividend.limbs_[i];
            quotient = (quotient << LimbBits) | (current / v[0]);
            rest = current % v[0];
        }
        remainder = rest != 0;
        return quotient;
    }
    // Long division of normalised operands, one 32-bit quotient digit at a time,
    // each estimated from the top limbs and corrected at most twice.
    const int shift = std::countl_zero(v.back());
    std::vector<std::uint32_t> vn(n);
    std::vector<std::uint32_t> un(m + 1);
    for (std::size_t i = n - 1; i > 0; --i) {
        vn[i] = (v[i] << shift) |
                static_cast<std::uint32_t>((std::uint64_t{v[i - 1]} << shift) >> LimbBits);
    }
    vn[0] = v[0] << shift;
    const std::vector<std::uint32_t>& u = dividend.limbs_;
    un[m] = static_cast<std::uint32_t>((std::uint64_t{u[m - 1]} << shift) >> LimbBits);
    for (std::size_t i = m - 1; i > 0; --i) {
        un[i] = (u[i] << shift) |
                static_cast<std::uint32_t>((std::uint64_t{u[i - 1]} << shift) >> LimbBits);
    }
    un[0] = u[0] << shift;

    constexpr std::uint64_t Base = std::uint64_t{1} << LimbBits;
    Wide quotient = 0;
    for (std::size_t j = m - n + 1; j-- > 0;) {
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
        // un[j .. j+n] -= estimate x vn
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t product = estimate * vn[i] + carry;
            carry = product >> LimbBits;
            const std::int64_t difference =
                std::int64_t{un[i + j]} - static_cast<std::int64_t>(product & 0xFFFFFFFF) + borrow;
            un[i + j] = static_cast<std::uint32_t>(difference);
            borrow = difference >> LimbBits;
        }
        const std::int64_t difference =
            std::int64_t{un[j + n]} - static_cast<std::int64_t>(carry) + borrow;
        un[j + n] = static_cast<std::uint32_t>(difference);
        if (difference < 0) {
            // The estimate was one too large: add the divisor back.
            --estimate;
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sum = std::uint64_t{un[i + j]} + vn[i] + (sum >> LimbBits);
                un[i + j] = static_cast<std::uint32_t>(sum);
            }
            un[j + n] += static_cast<std::uint32_t>(sum >> LimbBits);
        }
        quotient = (quotient << LimbBits) | estimate;
    }
    remainder = std::any_of(un.begin(), un.begin() + static_cast<std::ptrdiff_t>(n),
                            [](std::uint32_t limb) { return limb != 0; });
    return quotient;
}

BigNumber FivePower(int power) {
    static std::vector<BigNumber> table{BigNumber(1)};
    const std::size_t step = static_cast<std::size_t>(power / TableStep);
    while (table.size() <= step) {
        BigNumber next = table.back();
        next.MultiplyByPowerOfFive(TableStep);
        table.push_back(std::move(next));
    }
    BigNumber result = table[step];
    result.MultiplyByPowerOfFive(power % TableStep);
    return result;
}

}  // namespace padloom
