// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest 80-bit extended number (halves to even) to a decimal number, computed with
// exact integer arithmetic: no floating-point operation but the last, exact ldexpl. An
// independent reference for the number input's conversion, exact for any number of
// digits; its work grows with the square of the digits and of the power of ten.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace exact_decimal {

// An unsigned integer of any size: 32-bit limbs, the least significant first, no zero
// limb at the top (0 is empty).
using TBig = std::vector<std::uint32_t>;

// A := A * Factor + Addend.
inline void MultiplyAdd(TBig& A, std::uint32_t Factor, std::uint32_t Addend) {
    std::uint64_t Carry = Addend;
    for (std::uint32_t& Limb : A) {
        const std::uint64_t Product = std::uint64_t(Limb) * Factor + Carry;
        Limb = std::uint32_t(Product);
        Carry = Product >> 32;
    }
    if (Carry != 0) A.push_back(std::uint32_t(Carry));
}

// A * 2^Bits.
inline TBig Shifted(const TBig& A, std::size_t Bits) {
    if (A.empty()) return A;
    TBig Result(Bits / 32, 0);
    const unsigned Shift = Bits % 32;
    std::uint32_t Carry = 0;
    for (std::uint32_t Limb : A) {
        Result.push_back(Shift == 0 ? Limb : (Limb << Shift) | Carry);
        Carry = Shift == 0 ? 0 : Limb >> (32 - Shift);
    }
    if (Carry != 0) Result.push_back(Carry);
    return Result;
}

inline long long BitLength(const TBig& A) {
    return A.empty() ? 0 : 32 * (long long)(A.size() - 1) + std::bit_width(A.back());
}

inline int Compare(const TBig& A, const TBig& B) {
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    for (std::size_t i = A.size(); i-- > 0;)
        if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
    return 0;
}

// A := A - B, for A >= B.
inline void Subtract(TBig& A, const TBig& B) {
    std::uint32_t Borrow = 0;
    for (std::size_t i = 0; i < A.size(); ++i) {
        const std::uint64_t Taken = std::uint64_t(i < B.size() ? B[i] : 0) + Borrow;
        Borrow = std::uint64_t(A[i]) < Taken;
        A[i] = std::uint32_t(std::uint64_t(A[i]) + (std::uint64_t(Borrow) << 32) - Taken);
    }
    while (!A.empty() && A.back() == 0)
        A.pop_back();
}

// A := A * 10^N (N >= 0).
inline void TimesPowerOfTen(TBig& A, long long N) {
    for (; N >= 9; N -= 9)
        MultiplyAdd(A, 1000000000u, 0);
    for (; N > 0; --N)
        MultiplyAdd(A, 10, 0);
}

// The nearest extended number to Digits * 10^Exponent (Digits: decimal digits only,
// any number of them, leading zeros allowed; none is 0).
inline long double Nearest(const std::string& Digits, long long Exponent) {
    const std::size_t First = Digits.find_first_not_of('0');
    if (First == std::string::npos) return 0;
    const std::size_t Last = Digits.find_last_not_of('0');
    Exponent += (long long)(Digits.size() - 1 - Last);
    const std::string Significant = Digits.substr(First, Last - First + 1);
    // The number lies in [10^(Magnitude - 1), 10^Magnitude).
    const long long Magnitude = (long long)Significant.size() + Exponent;
    if (Magnitude - 1 >= 4933) return HUGE_VALL;  // above the largest, 1.19e4932
    if (Magnitude <= -4951) return 0;             // below half the least, 3.6e-4951

    // The number is N / D.
    TBig N, D{1};
    for (char Digit : Significant)
        MultiplyAdd(N, 10, std::uint32_t(Digit - '0'));
    if (Exponent >= 0)
        TimesPowerOfTen(N, Exponent);
    else
        TimesPowerOfTen(D, -Exponent);

    // Its binary exponent Power: 2^Power <= N / D < 2^(Power + 1).
    long long Power = BitLength(N) - BitLength(D);
    const bool AtLeast = Power >= 0 ? Compare(N, Shifted(D, std::size_t(Power))) >= 0
                                    : Compare(Shifted(N, std::size_t(-Power)), D) >= 0;
    if (!AtLeast) --Power;
    // The unit of the last place: 64 significant bits, or 2^-16445 below the normal range.
    long long Unit = std::max(Power - 63, -16445LL);

    // Quotient = floor(N / (D * 2^Unit)) < 2^64 by long division, bit by bit; A keeps the
    // remainder over B.
    TBig A = Unit < 0 ? Shifted(N, std::size_t(-Unit)) : N;
    const TBig B = Unit > 0 ? Shifted(D, std::size_t(Unit)) : D;
    std::uint64_t Quotient = 0;
    for (int Bit = 63; Bit >= 0; --Bit) {
        const TBig Part = Shifted(B, std::size_t(Bit));
        if (Compare(A, Part) >= 0) {
            Subtract(A, Part);
            Quotient |= std::uint64_t(1) << Bit;
        }
    }
    // Round to nearest, halves to even.
    const int Half = Compare(Shifted(A, 1), B);
    if (Half > 0 || (Half == 0 && (Quotient & 1) != 0)) {
        if (Quotient == UINT64_MAX) {
            Quotient = std::uint64_t(1) << 63;
            ++Unit;
        } else {
            ++Quotient;
        }
    }
    if (Unit > 16383 - 63) return HUGE_VALL;
    return std::ldexp((long double)Quotient, int(Unit));
}

}  // namespace exact_decimal
