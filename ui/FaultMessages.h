#pragma once

#include <QString>

class ArithmeticFault;

// The Italian message for a fault of the analysis.
QString AnalysisFaultMessage(const ArithmeticFault& fault);
