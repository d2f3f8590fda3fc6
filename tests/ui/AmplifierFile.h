// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An amplifier at three frequencies, version 1 S in MA on 50 ohm; 1.5 GHz
// is in the middle. The file the import tests open.
inline constexpr const char* kAmplifier = "! measured amplifier\n"
                                          "# GHz S MA R 50\n"
                                          "1.0 0.60 -60 4.0 120 0.05 40 0.50 -40\n"
                                          "1.5 0.55 -80 3.5 100 0.06 35 0.45 -55\n"
                                          "2.0 0.50 -100 3.0 80 0.07 30 0.40 -70\n";
