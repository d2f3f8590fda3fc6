// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>

// The noise parameters of a two-port at one frequency, as a file gives them
// and the noise routines take them: the least noise figure, the source
// reflection that gives it and the noise resistance.
struct NoiseParameters
{
    double nfMinDb = 0.0;            // NFmin, dB: not negative
    std::complex<double> gammaOpt{}; // Γopt, |Γopt| < 1, on the reference it was given for
    double rnOhm = 0.0;              // Rn, ohm: not negative
};
