// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

struct CircuitState;
class MessageBox;
class QWidget;
struct SearchProgress;
class WorkRunner;

// The samples of a search, one span per column, each of the same length
// (N + 1). The spans view the window's arrays; nothing is copied.
struct SampleColumns
{
    std::span<const double> imZe, reZL, imZL, power;
};

// Samples 0..SampleCount of the state's four arrays (the arrays hold one
// element more than the search writes). Empty when the arrays are shorter.
SampleColumns SearchSampleColumns(const CircuitState& state);

// The first line of the file, with its line end.
inline constexpr std::string_view kSampleCsvHeader = "indice,Im(Ze),Re(ZL),Im(ZL),P\n";

// The longest row FormatSampleRow writes: a 20-digit index and four
// shortest round-trip doubles (at most 24 characters each), the commas and "\n".
inline constexpr std::size_t kMaxSampleRowChars = 20 + 4 * (1 + 24) + 1;

// Writes row i ("i,Im(Ze),Re(ZL),Im(ZL),P\n") at out, which has room for
// kMaxSampleRowChars, and returns the end. Every value in the shortest form
// that reads back to the same double, with ".", whatever the locale; a
// non-finite value is written as inf, -inf or nan.
char* FormatSampleRow(char* out, std::size_t i, const SampleColumns& samples);

struct CsvOutcome
{
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    // The Italian message for Failed; empty otherwise.
    QString message;
};

// Writes the header and every row to path through a QSaveFile, created and
// written on the calling thread while oneTBB formats the rows in parallel.
// "\n" ends every line; there is no byte order mark. With a progress
// record, the rows written so far go to its samplesDone, and a cancel stops
// the write soon after. A cancel, a failure or a non-finite value (which a
// successful search never leaves) writes nothing: no file, and any existing
// file as it was.
CsvOutcome WriteSamplesCsv(const QString& path, const SampleColumns& samples,
                           SearchProgress* progress = nullptr);

// How an export writes its file: WriteSamplesCsv, or a test's stand-in.
using CsvWriter = std::function<CsvOutcome(const QString& path, const SampleColumns& samples,
                                           SearchProgress* progress)>;

// The write as long work of the runner's window: the window takes no input
// meanwhile, a progress dialog captioned "Trevalo1" with "Annulla" shows when
// the write takes a while, and a close of the window cancels it. A failure
// is shown in box; a cancel is not.
CsvOutcome ExportSamplesCsvTo(WorkRunner& runner, const QString& path, const SampleColumns& samples,
                              MessageBox& box, const CsvWriter& write = WriteSamplesCsv);

// The save dialog captioned "Esporta campioni (CSV)", for .csv files.
// Returns the chosen path, or an empty string when the user cancelled.
QString ChooseSamplesCsvFile(QWidget* parent);

// The whole export from the user's side: the save dialog above the runner's
// window (chooseFile is a test seam), then the write with progress, then any
// failure in box.
void ExportSamplesCsv(WorkRunner& runner, const SampleColumns& samples, MessageBox& box,
                      const std::function<QString(QWidget*)>& chooseFile = ChooseSamplesCsvFile,
                      const CsvWriter& write = WriteSamplesCsv);
