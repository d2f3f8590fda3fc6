#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes docs/transistore-rumore.s2p and tests/touchstone/data/transistore-rumore.ts:
the S-parameters and noise parameters of a small-signal bipolar transistor in common
emitter (hybrid-pi model with its base resistance, transit delay and package inductances
and capacitances) from 0.5 to 3 GHz, as a maker's data sheet gives them. The first is
version 1 (MA, 50 ohm, the noise rows after the network rows, rn normalized to 50 ohm),
the second version 2.1 with the same numbers ([Noise Data], Rn in ohm).

The noise parameters follow from the model's noise sources (the base resistance's thermal
noise, the base and collector shot noise): the noise figure is computed for several source
admittances and NFmin, Gamma_opt and Rn fitted to them. The transistor is potentially
unstable (K < 1) below about 1.6 GHz and unconditionally stable above."""
import cmath
import math
import sys

K_B, Q = 1.380649e-23, 1.602176634e-19
T0 = 290.0  # K, the noise figure's reference temperature
VT = K_B * 300.0 / Q  # thermal voltage at the junction, V
IC, BETA, FT = 5e-3, 100.0, 9e9  # collector current A, current gain, transition frequency Hz
GM = IC / VT
RPI, IB = BETA / GM, IC / BETA
CMU = 0.2e-12  # F
CPI = GM / (2 * math.pi * FT) - CMU
RB, RO, DELAY = 7.0, 4000.0, 1e-12  # ohm, ohm, s
LB, LE, LC = 0.6e-9, 0.3e-9, 0.6e-9  # package inductances, H
CBE, CCE = 0.08e-12, 0.08e-12  # package capacitances, F
R0 = 50.0

# Nodes: the two ports, the base after its lead, the intrinsic base, emitter and collector.
IN, OUT, B, BI, E, C = range(6)
FREQUENCIES = [0.5e9 + 0.1e9 * k for k in range(26)]
NOISE_FREQUENCIES = [0.5e9, 1.0e9, 1.5e9, 2.0e9, 2.5e9, 3.0e9]


def solve(a, b):
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(m[i][k]))
        m[k], m[p] = m[p], m[k]
        for i in range(k + 1, n):
            f = m[i][k] / m[k][k]
            for j in range(k, n + 1):
                m[i][j] -= f * m[k][j]
    x = [0j] * n
    for i in range(n - 1, -1, -1):
        x[i] = (m[i][n] - sum(m[i][j] * x[j] for j in range(i + 1, n))) / m[i][i]
    return x


def nodal(f, source=0j):
    w = 2 * math.pi * f
    y = [[0j] * 6 for _ in range(6)]

    def branch(a, b, g):
        y[a][a] += g
        if b is not None:
            y[b][b] += g
            y[a][b] -= g
            y[b][a] -= g

    branch(IN, None, source)
    branch(IN, B, 1 / (1j * w * LB))
    branch(B, BI, 1 / RB)
    branch(BI, E, 1 / RPI + 1j * w * CPI)
    branch(BI, C, 1j * w * CMU)
    branch(C, E, 1 / RO)
    branch(E, None, 1 / (1j * w * LE))
    branch(C, OUT, 1 / (1j * w * LC))
    branch(IN, None, 1j * w * CBE)
    branch(OUT, None, 1j * w * CCE)
    gm = GM * cmath.exp(-1j * w * DELAY)  # from C to E, driven by v(BI) - v(E)
    y[C][BI] += gm
    y[C][E] -= gm
    y[E][BI] -= gm
    y[E][E] += gm
    return y


def injected(y, a, b=None):
    e = [0j] * 6
    e[a] += 1
    if b is not None:
        e[b] -= 1
    return solve(y, e)


def s_of(f):
    y = nodal(f)
    v1, v2 = injected(y, IN), injected(y, OUT)
    z11, z12, z21, z22 = (v / R0 for v in (v1[IN], v2[IN], v1[OUT], v2[OUT]))
    d = (z11 + 1) * (z22 + 1) - z12 * z21
    return [((z11 - 1) * (z22 + 1) - z12 * z21) / d, 2 * z12 / d, 2 * z21 / d,
            ((z11 + 1) * (z22 - 1) - z12 * z21) / d]


def noise_factor(f, ys):
    y = nodal(f, ys)
    kt4 = 4 * K_B * T0
    internal = (kt4 / RB * abs(injected(y, B, BI)[OUT]) ** 2
                + 2 * Q * IB * abs(injected(y, BI, E)[OUT]) ** 2
                + 2 * Q * IC * abs(injected(y, C, E)[OUT]) ** 2)
    return 1 + internal / (kt4 * ys.real * abs(injected(y, IN)[OUT]) ** 2)


def noise_of(f):
    """NFmin dB, Gamma_opt, Rn ohm: F Gs = a Gs + Rn |Ys|^2 + c Bs + d is linear in a, Rn, c, d."""
    rows = []
    for ys in (0.02, 0.01, 0.04, 0.02 + 0.02j, 0.02 - 0.02j, 0.01 + 0.01j, 0.03 - 0.01j):
        g, b = ys.real, ys.imag
        rows.append(([g, g * g + b * b, b, 1.0], noise_factor(f, ys) * g))
    normal = [[complex(sum(r[0][i] * r[0][j] for r in rows)) for j in range(4)] for i in range(4)]
    right = [complex(sum(r[0][i] * r[1] for r in rows)) for i in range(4)]
    a, rn, c, d = (v.real for v in solve(normal, right))
    bopt = -c / (2 * rn)
    gopt = math.sqrt(d / rn - bopt * bopt)
    yopt = complex(gopt, bopt)
    return 10 * math.log10(a + 2 * rn * gopt), (1 / R0 - yopt) / (1 / R0 + yopt), rn


def pair(v):
    return f"{abs(v):.6g} {math.degrees(cmath.phase(v)):.6g}"


def network_row(f):
    s11, s12, s21, s22 = s_of(f)
    return f"{f / 1e9:.1f}  {pair(s11)}  {pair(s21)}  {pair(s12)}  {pair(s22)}"


def noise_row(f, rn_ohm):
    """The frequency, NFmin and Gamma_opt; rn normalized to 50 ohm with four decimals, or
    the same resistance in ohm."""
    nf, gamma, rn = noise_of(f)
    rn_text = f"{rn / R0:.4f}" if rn_ohm is None else f"{round(rn / R0, 4) * R0:.3f}"
    return (f"{f / 1e9:.1f}  {nf:.2f}  {abs(gamma):.3f}  {math.degrees(cmath.phase(gamma)):.1f}  "
            f"{rn_text}")


def stability(f):
    s11, s12, s21, s22 = s_of(f)
    delta = s11 * s22 - s12 * s21
    k = (1 - abs(s11) ** 2 - abs(s22) ** 2 + abs(delta) ** 2) / (2 * abs(s12 * s21))
    return k, abs(delta)


HEAD = ["! Transistore bipolare NPN per piccoli segnali, emettitore comune",
        "! VCE = 5 V, IC = 5 mA, Tamb = 25 C; parametri S e di rumore da 0,5 a 3 GHz"]


def write_v1(path):
    with open(path, "w", newline="\r\n") as out:
        for line in HEAD:
            out.write(line + "\n")
        out.write("# GHz S MA R 50\n")
        out.write("! PARAMETRI S\n! f GHz  S11 (mod ang)  S21  S12  S22\n")
        for f in FREQUENCIES:
            out.write(network_row(f) + "\n")
        out.write("! PARAMETRI DI RUMORE\n! f GHz  NFmin dB  |Gopt|  ang Gopt  Rn/50\n")
        for f in NOISE_FREQUENCIES:
            out.write(noise_row(f, None) + "\n")


def write_v2(path):
    with open(path, "w", newline="\n") as out:
        out.write("[Version] 2.1\n")
        for line in HEAD:
            out.write(line + "\n")
        out.write("# GHz S MA R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n")
        out.write(f"[Number of Frequencies] {len(FREQUENCIES)}\n")
        out.write(f"[Number of Noise Frequencies] {len(NOISE_FREQUENCIES)}\n")
        out.write("[Reference] 50 50\n[Network Data]\n")
        for f in FREQUENCIES:
            out.write(network_row(f) + "\n")
        out.write("[Noise Data]\n! f GHz  NFmin dB  |Gopt|  ang Gopt  Rn ohm\n")
        for f in NOISE_FREQUENCIES:
            out.write(noise_row(f, True) + "\n")
        out.write("[End]\n")


# The stability the description promises.
assert stability(0.5e9)[0] < 1 and all(stability(f)[0] > 1 and stability(f)[1] < 1
                                        for f in FREQUENCIES if f >= 1.7e9)
# The arguments are output paths: an option would be written as a file.
if any(arg.startswith("-") for arg in sys.argv[1:]):
    print(f"usage: {sys.argv[0]} [VERSION1.s2p [VERSION2.ts]]", file=sys.stderr)
    sys.exit(2)
write_v1(sys.argv[1] if len(sys.argv) > 1 else "docs/transistore-rumore.s2p")
write_v2(sys.argv[2] if len(sys.argv) > 2 else "tests/touchstone/data/transistore-rumore.ts")
