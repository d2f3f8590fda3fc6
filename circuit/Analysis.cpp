// SPDX-License-Identifier: GPL-3.0-or-later
#include "Analysis.h"

#include "ArithmeticFault.h"
#include "CellOperations.h"
#include "CircuitState.h"

#include <cmath>

namespace {

using cells::divide;
using cells::multiply;
using cells::setOperands;
using cells::store;

void analyze(CircuitState& s, int& step)
{
    step = 1;
    setOperands(s, s.ReZ11, s.ImZ11, s.ReZ22, s.ImZ22);
    multiply(s);
    s.ReZ11Z22 = s.ResRe;
    s.ImZ11Z22 = s.ResIm;

    step = 2;
    setOperands(s, s.ReZ12, s.ImZ12, s.ReZ21, s.ImZ21);
    multiply(s);
    s.ReZ12Z21 = s.ResRe;
    s.ImZ12Z21 = s.ResIm;

    step = 3;
    store(s.ReDetZ, s.ReZ11Z22 - s.ReZ12Z21);
    store(s.ImDetZ, s.ImZ11Z22 - s.ImZ12Z21);

    step = 4;
    setOperands(s, s.ReZ11, s.ImZ11, s.ReZL, s.ImZL);
    multiply(s);
    store(s.ReNumZi, s.ReDetZ + s.ResRe);
    store(s.ImNumZi, s.ImDetZ + s.ResIm);

    step = 5;
    s.OpA = s.ReNumZi;
    s.OpB = s.ImNumZi;
    store(s.OpC, s.ReZL + s.ReZ22);
    store(s.OpD, s.ImZL + s.ImZ22);
    divide(s, FaultDivisor::ZLPlusZ22);
    s.ReZi = s.ResRe;
    s.ImZi = s.ResIm;

    step = 6;
    setOperands(s, s.ReZ22, s.ImZ22, s.ReZe, s.ImZe);
    multiply(s);
    store(s.ReNumZout, s.ReDetZ + s.ResRe);
    store(s.ImNumZout, s.ImDetZ + s.ResIm);

    step = 7;
    s.OpA = s.ReNumZout;
    s.OpB = s.ImNumZout;
    store(s.OpC, s.ReZe + s.ReZ11);
    store(s.OpD, s.ImZe + s.ImZ11);
    divide(s, FaultDivisor::ZePlusZ11);
    s.ReZout = s.ResRe;
    s.ImZout = s.ResIm;

    step = 8;
    setOperands(s, s.ReZL, s.ImZL, s.ReZ21, s.ImZ21);
    multiply(s);
    s.OpA = s.ResRe;
    s.OpB = s.ResIm;
    store(s.OpC, s.ReZL + s.ReZ22);
    store(s.OpD, s.ImZL + s.ImZ22);
    divide(s, FaultDivisor::ZLPlusZ22);

    step = 9;
    s.OpA = s.ResRe;
    s.OpB = s.ResIm;
    store(s.OpC, s.ReZe + s.ReZi);
    store(s.OpD, s.ImZe + s.ImZi);
    divide(s, FaultDivisor::ZePlusZi);
    store(s.ReV2, s.E * s.ResRe);
    store(s.ImV2, s.E * s.ResIm);

    step = 10;
    s.OpA = s.ReZi;
    s.OpB = s.ImZi;
    store(s.OpC, s.ReZe + s.ReZi);
    store(s.OpD, s.ImZe + s.ImZi);
    divide(s, FaultDivisor::ZePlusZi);
    store(s.ReV1, s.E * s.ResRe);
    store(s.ImV1, s.E * s.ResIm);
}

void loadPower(CircuitState& s, int& step)
{
    step = 1;
    store(s.OpA, s.ReZ22 + s.ReZL);
    store(s.OpB, s.ImZ22 + s.ImZL);
    store(s.OpC, s.ReZe + s.ReZi);
    store(s.OpD, s.ImZe + s.ImZi);
    multiply(s);

    step = 2;
    store(s.OpA, s.E * s.ReZ21);
    store(s.OpB, s.E * s.ImZ21);
    s.ReDenIL = s.ResRe;
    s.ImDenIL = s.ResIm;
    s.OpC = s.ReDenIL;
    s.OpD = s.ImDenIL;
    divide(s, FaultDivisor::LoadCurrentDivisor);

    step = 3;
    store(s.P, (s.ResRe * s.ResRe + s.ResIm * s.ResIm) * s.ReZL);
}

} // namespace

void AnalyzeCircuit(CircuitState& s)
{
    int step = 0;
    try {
        analyze(s, step);
    } catch (ArithmeticFault& fault) {
        fault.setStep(step, false);
        throw;
    }
}

void ComputeLoadPower(CircuitState& s)
{
    int step = 0;
    try {
        loadPower(s, step);
    } catch (ArithmeticFault& fault) {
        fault.setStep(step, true);
        throw;
    }
}
