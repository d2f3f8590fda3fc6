#include "FrequencyAnalysis.h"

#include "CircuitState.h"
#include "TouchstoneFile.h"

namespace {

TwoPortParameter parameterOf(TouchstoneParameter p)
{
    switch (p) {
    case TouchstoneParameter::S:
        return TwoPortParameter::S;
    case TouchstoneParameter::Y:
        return TwoPortParameter::Y;
    case TouchstoneParameter::Z:
        return TwoPortParameter::Z;
    case TouchstoneParameter::H:
        return TwoPortParameter::H;
    case TouchstoneParameter::G:
        return TwoPortParameter::G;
    }
    return TwoPortParameter::S;
}

} // namespace

std::vector<FrequencyAnalysis> AnalyzeFrequencies(const TouchstoneTwoPort& file, double e)
{
    const TwoPortParameter parameter = parameterOf(file.parameter);
    const double precision = RelativePrecisionOfDigits(file.significantDigits);
    std::vector<FrequencyAnalysis> rows;
    rows.reserve(file.points.size());
    // The closed form reads its inputs from a record; one serves every row.
    CircuitState state;
    state.E = e;
    for (const TouchstonePoint& point : file.points) {
        FrequencyAnalysis row;
        row.frequencyHz = point.frequencyHz;
        row.conversion = ConvertToZ(parameter, point.values, file.referenceOhm, precision);
        if (row.conversion.verdict == ZVerdict::Available) {
            const auto& z = row.conversion.z;
            state.ReZ11 = z[0].real();
            state.ImZ11 = z[0].imag();
            state.ReZ12 = z[1].real();
            state.ImZ12 = z[1].imag();
            state.ReZ21 = z[2].real();
            state.ImZ21 = z[2].imag();
            state.ReZ22 = z[3].real();
            state.ImZ22 = z[3].imag();
            row.optimum = ComputeExactOptimum(state);
        }
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::size_t> FirstWithZ(const std::vector<FrequencyAnalysis>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].conversion.verdict == ZVerdict::Available)
            return i;
    }
    return std::nullopt;
}
