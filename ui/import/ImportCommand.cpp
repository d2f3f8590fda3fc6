// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "AvailableMemory.h"
#include "FormAccess.h"
#include "FrequencyText.h"
#include "ImportMessages.h"
#include "MessageBox.h"
#include "NumericField.h"
#include "ResultFormat.h"
#include "SearchProgress.h"
#include "TouchstoneFile.h"
#include "WorkRunner.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string_view>

namespace {

// Text1..Text8 in the order of the matrix: z11, z12, z21, z22, each real
// then imaginary.
constexpr std::array<std::string_view, 8> kZBoxes{"Text1", "Text2", "Text3", "Text4",
                                                  "Text5", "Text6", "Text7", "Text8"};

// E for the chooser's optima, from its box as the field check would take it,
// but without a message: a refused E only changes what the chooser says.
std::optional<double> generatorVoltage(const FormAccess& form)
{
    const QString text = form.boxText("Text13");
    const std::string utf8 = text.toStdString();
    if (utf8.empty() || !IsNumericText(utf8))
        return std::nullopt;
    const double e = ReadNumericField(utf8);
    if (!std::isfinite(e))
        return std::nullopt;
    return e;
}

void fillZBoxes(FormAccess& form, const ZConversion& conversion)
{
    for (std::size_t k = 0; k < conversion.z.size(); ++k) {
        form.setBoxText(kZBoxes[2 * k], ShortestFieldText(conversion.z[k].real()));
        form.setBoxText(kZBoxes[2 * k + 1], ShortestFieldText(conversion.z[k].imag()));
    }
}

} // namespace

bool RunImportCommand(FormAccess& form, MessageBox& box, WorkRunner& runner,
                      const ImportRequest& request, const FrequencyChoice& choose,
                      const std::function<std::uint64_t()>& availableMemory,
                      const TouchstoneReader& read, ImportedTwoPort* imported)
{
    if (request.path.isEmpty()) {
        box.show(FrequencyWithoutFileMessage());
        return false;
    }
    const QString fileName = QFileInfo(request.path).fileName();
    std::optional<double> askedHz;
    if (request.frequency) {
        askedHz = ParseFrequency(request.frequency->toStdString());
        if (!askedHz) {
            box.show(BadFrequencyMessage(*request.frequency));
            return false;
        }
    }
    const std::optional<double> boxE = generatorVoltage(form);
    const double e = boxE.value_or(1.0);

    TouchstoneTwoPort file;
    std::vector<FrequencyAnalysis> rows;
    const std::string path = QFile::encodeName(request.path).toStdString();
    const std::uint64_t usable = UsableSampleMemory(availableMemory(), 0);
    const std::int64_t bytes = std::max<qint64>(QFileInfo(request.path).size(), 1);
    try {
        runner.run(LongWork{
            QStringLiteral("ReadProgressDialog"),
            QStringLiteral("Lettura di «%1» in corso…").arg(fileName),
            // The bar: the file's bytes as they are parsed, then as much again
            // for the frequencies' z and optima.
            2 * bytes, [&](SearchProgress& progress) {
                file = read(path, usable, {&progress.samplesDone, &progress.cancelRequested});
                // The text is gone by now; the points stay beside the rows.
                const std::uint64_t needed =
                    file.points.size() * (sizeof(TouchstonePoint) + sizeof(FrequencyAnalysis));
                if (needed > usable) {
                    TouchstoneError tooLarge(TouchstoneProblem::TooLarge, 0);
                    tooLarge.expected = needed;
                    tooLarge.found = usable;
                    throw tooLarge;
                }
                rows = AnalyzeFrequencies(
                    file, e, {&progress.samplesDone, bytes, &progress.cancelRequested});
            }});
    } catch (const TouchstoneError& error) {
        box.show(TouchstoneErrorMessage(error, fileName));
        return false;
    } catch (const TouchstoneReadCancelled&) {
        return false; // the user's own choice: nothing to report
    } catch (const SearchCancelled&) {
        return false;
    } catch (const std::bad_alloc&) {
        box.show(ImportMemoryMessage(fileName));
        return false;
    }

    if (!FirstWithZ(rows)) {
        box.show(NoZMessage(rows, fileName));
        return false;
    }

    std::optional<std::size_t> chosen;
    if (askedHz) {
        chosen = FindFrequency(file.points, *askedHz);
        if (!chosen) {
            box.show(FrequencyNotListedMessage(file, *askedHz, fileName));
            return false;
        }
        if (rows[*chosen].conversion.verdict != ZVerdict::Available) {
            box.show(FrequencyWithoutZMessage(rows[*chosen], fileName));
            return false;
        }
    } else {
        chosen = choose(rows, e, boxE.has_value(), fileName, file);
        if (!chosen || *chosen >= rows.size() ||
            rows[*chosen].conversion.verdict != ZVerdict::Available)
            return false;
    }

    const FrequencyAnalysis& row = rows[*chosen];
    fillZBoxes(form, row.conversion);
    const QString source = ZSourceText(file, row.frequencyHz, fileName);
    form.setZSource(source);
    if (imported) {
        imported->fileName = fileName;
        imported->source = source;
        imported->sourceKind = ZSourceKind(file);
        imported->referenceOhm = file.referenceOhm;
        imported->chosen = *chosen;
        imported->rows = std::move(rows);
    }
    return true;
}
