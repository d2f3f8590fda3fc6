// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct CircuitState;

// Zi, Zout, V2 and V1 from E, z11..z22, Ze and ZL, in the ten steps of the
// analysis. Throws ArithmeticFault at the failing step; fields written by
// earlier steps keep their new values.
void AnalyzeCircuit(CircuitState& s);

// P from the inputs and the Zi that AnalyzeCircuit has just stored.
void ComputeLoadPower(CircuitState& s);
