#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes docs/amplificatore.s2p: the S-parameters of a small-signal FET stage
(intrinsic y-parameters, gate and source resistances, shunt resistors at both
ports) from 0.5 to 18 GHz, version 1, MA, 50 ohm, six significant digits, tab
separated with CRLF, as an analyser would export it. The stage is
unconditionally stable (K > 1) below about 2 GHz and at 18 GHz, potentially
unstable between."""
import cmath
import math
import sys

CGS, CGD, CDS = 0.30e-12, 0.03e-12, 0.08e-12  # F
GM, TAU, RDS, RG = 0.060, 2.0e-12, 250.0, 4.0  # S, s, ohm, ohm
RS, RIN, ROUT = 3.0, 1000.0, 150.0  # source resistance, input and output shunts, ohm
R0 = 50.0


def z_of(f):
    w = 2 * math.pi * f
    y11 = 1j * w * (CGS + CGD)
    y12 = -1j * w * CGD
    y21 = GM * cmath.exp(-1j * w * TAU) - 1j * w * CGD
    y22 = 1 / RDS + 1j * w * (CDS + CGD)
    det = y11 * y22 - y12 * y21
    z = [y22 / det + RG + RS, -y12 / det + RS, -y21 / det + RS, y11 / det + RS]
    det = z[0] * z[3] - z[1] * z[2]
    y = [z[3] / det + 1 / RIN, -z[1] / det, -z[2] / det, z[0] / det + 1 / ROUT]
    det = y[0] * y[3] - y[1] * y[2]
    return [y[3] / det, -y[1] / det, -y[2] / det, y[0] / det]


def s_of(z):
    z11, z12, z21, z22 = (v / R0 for v in z)
    d = (z11 + 1) * (z22 + 1) - z12 * z21
    return [((z11 - 1) * (z22 + 1) - z12 * z21) / d, 2 * z12 / d, 2 * z21 / d,
            ((z11 + 1) * (z22 - 1) - z12 * z21) / d]


def pair(v):
    return f"{abs(v):.6g}\t{math.degrees(cmath.phase(v)):.6g}"


out = open(sys.argv[1] if len(sys.argv) > 1 else "docs/amplificatore.s2p", "w", newline="\r\n")
out.write("! Amplificatore a FET, modello a piccolo segnale\n")
out.write("! Vds = 3 V, Id = 20 mA, stabilizzato con resistenze in parallelo\n")
out.write("# GHz S MA R 50\n")
out.write("! freq\tS11\t\tS21\t\tS12\t\tS22\n")
for k in range(36):
    f = 0.5e9 * (k + 1)
    s11, s12, s21, s22 = s_of(z_of(f))
    out.write(f"{f / 1e9:g}\t{pair(s11)}\t{pair(s21)}\t{pair(s12)}\t{pair(s22)}\t\n")
