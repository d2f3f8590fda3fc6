// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArithmeticFault.h"

const char* ArithmeticFault::what() const noexcept
{
    return m_kind == FaultKind::ZeroDivisor ? "zero divisor" : "value out of range";
}
