// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComplexArithmetic.h"
#include "ArithmeticFault.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Quotient
{
    double a, b, c, d, re, im;
};

class ComplexDivideCase : public testing::TestWithParam<Quotient>
{
};

TEST_P(ComplexDivideCase, gives_the_textbook_quotient)
{
    Quotient q = GetParam();
    double re = 0, im = 0;
    ComplexDivide(q.a, q.b, q.c, q.d, re, im);
    EXPECT_DOUBLE_EQ(re, q.re);
    EXPECT_DOUBLE_EQ(im, q.im);
}

INSTANTIATE_TEST_SUITE_P(Table, ComplexDivideCase,
                         testing::Values(Quotient{1, 0, 1, 0, 1, 0}, Quotient{1, 0, 0, 1, 0, -1},
                                         Quotient{3, 4, 1, 2, 2.2, -0.4},
                                         Quotient{-5, 0, 0, -2, 0, -2.5},
                                         Quotient{0, 0, 7, -3, 0, 0}));

TEST(ComplexMultiply, gives_the_textbook_product_real_part_first)
{
    double a = 3, b = 4, c = 1, d = 2, re = 0, im = 0;
    ComplexMultiply(a, b, c, d, re, im);
    EXPECT_EQ(re, -5.0);
    EXPECT_EQ(im, 10.0);
}

struct FaultCase
{
    const char* name;
    double c, d;
    FaultKind kind;
};

class ComplexDivideFault : public testing::TestWithParam<FaultCase>
{
};

TEST_P(ComplexDivideFault, throws_before_storing_anything)
{
    const FaultCase f = GetParam();
    double a = 1e300, b = 1e300, c = f.c, d = f.d, re = 42, im = 43;
    try {
        ComplexDivide(a, b, c, d, re, im);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), f.kind);
    }
    EXPECT_EQ(re, 42);
    EXPECT_EQ(im, 43);
}

// c^2 + d^2 is formed without scaling: tiny divisors count as zero, huge ones overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, ComplexDivideFault,
    testing::Values(FaultCase{"zero", 0, 0, FaultKind::ZeroDivisor},
                    FaultCase{"negative_zero", -0.0, 0, FaultKind::ZeroDivisor},
                    FaultCase{"both_parts_below_1e_162", 1e-163, -1e-163, FaultKind::ZeroDivisor},
                    FaultCase{"square_overflows", 1e155, 0, FaultKind::OutOfRange},
                    FaultCase{"quotient_overflows", 1e-160, 0, FaultKind::OutOfRange}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST(ComplexMultiply, overflow_of_the_imaginary_part_keeps_the_real_part_stored)
{
    double a = 1e200, b = 0, c = 0, d = 1e200, re = 42, im = 43;
    EXPECT_THROW(ComplexMultiply(a, b, c, d, re, im), ArithmeticFault);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, 43);
}

} // namespace
