// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Steps shared by the analysis and the search: plain double steps and the
// complex routines on the operand and result cells. Internal to circuit/.

#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "ComplexArithmetic.h"

#include <cmath>

namespace cells {

// A plain double step: the value is stored first, then tested.
inline void store(double& field, double value)
{
    field = value;
    if (!std::isfinite(value))
        throw ArithmeticFault(FaultKind::OutOfRange);
}

// A plain double step whose value is not kept in a field.
inline double checked(double value)
{
    if (!std::isfinite(value))
        throw ArithmeticFault(FaultKind::OutOfRange);
    return value;
}

inline void setOperands(CircuitState& s, double a, double b, double c, double d)
{
    s.OpA = a;
    s.OpB = b;
    s.OpC = c;
    s.OpD = d;
}

inline void multiply(CircuitState& s)
{
    ComplexMultiply(s.OpA, s.OpB, s.OpC, s.OpD, s.ResRe, s.ResIm);
}

// A failed quotient says which divisor it was.
inline void divide(CircuitState& s, FaultDivisor divisor)
{
    try {
        ComplexDivide(s.OpA, s.OpB, s.OpC, s.OpD, s.ResRe, s.ResIm);
    } catch (ArithmeticFault& fault) {
        fault.setDivisor(divisor);
        throw;
    }
}

} // namespace cells
