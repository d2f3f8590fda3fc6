// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComplexArithmetic.h"

#include "ArithmeticFault.h"

#include <cmath>

namespace {

double checked(double value)
{
    if (!std::isfinite(value))
        throw ArithmeticFault(FaultKind::OutOfRange);
    return value;
}

// (numerator) / (c^2 + d^2), failing before anything is stored.
double quotient(double numerator, double c, double d)
{
    checked(numerator);
    const double divisor = c * c + d * d;
    if (divisor == 0.0)
        throw ArithmeticFault(FaultKind::ZeroDivisor);
    checked(divisor);
    return checked(numerator / divisor);
}

} // namespace

void ComplexMultiply(double& a, double& b, double& c, double& d, double& re, double& im)
{
    re = checked(a * c - b * d);
    im = checked(a * d + b * c);
}

void ComplexDivide(double& a, double& b, double& c, double& d, double& re, double& im)
{
    re = quotient(a * c + b * d, c, d);
    im = quotient(b * c - a * d, c, d);
}
