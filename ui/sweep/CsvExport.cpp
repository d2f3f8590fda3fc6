// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvExport.h"

#include "CircuitState.h"
#include "FileMessages.h"
#include "MessageBox.h"
#include "SearchProgress.h"
#include "WorkRunner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

// Qt's emit keyword would clash with a member of TBB's.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>
#pragma pop_macro("emit")

namespace {

// A batch of rows is formatted while the previous one is written: large
// enough that a write call costs little per row, small enough that a cancel
// is seen within a few milliseconds.
constexpr std::size_t kChunkRows = 8192;
constexpr std::size_t kBatchChunks = 16;

constexpr std::array<const char*, 4> kColumnNames{"Im(Ze)", "Re(ZL)", "Im(ZL)", "P"};

const QString kNothingChanged =
    QStringLiteral(" Il file non è stato salvato; un file già esistente con lo stesso nome non è "
                   "stato modificato.");

QString createMessage(const QString& path, const QSaveFile& file)
{
    return QStringLiteral("Impossibile creare il file %1: %2.")
        .arg(QuotedPath(path), WriteFailureCause(file));
}

QString writeMessage(const QString& path, const QSaveFile& file)
{
    return QStringLiteral("Impossibile scrivere il file %1: %2.")
               .arg(QuotedPath(path), WriteFailureCause(file)) +
           kNothingChanged;
}

QString commitMessage(const QString& path, const QSaveFile& file)
{
    return QStringLiteral("Impossibile completare il file %1: %2.")
               .arg(QuotedPath(path), WriteFailureCause(file)) +
           kNothingChanged;
}

QString nonFiniteMessage(const QString& path, std::size_t row, std::size_t column)
{
    return QStringLiteral("Impossibile esportare i campioni in %1: al campione %2 il valore di %3 "
                          "non è un numero finito.")
               .arg(QuotedPath(path), QString::number(row), QLatin1String(kColumnNames[column])) +
           kNothingChanged;
}

QString memoryMessage(const QString& path)
{
    return QStringLiteral("Impossibile esportare i campioni in %1: memoria insufficiente.")
               .arg(QuotedPath(path)) +
           kNothingChanged;
}

QString unexpectedMessage(const QString& path)
{
    return QStringLiteral("Impossibile esportare i campioni in %1: errore imprevisto.")
               .arg(QuotedPath(path)) +
           kNothingChanged;
}

QString columnsMessage(const QString& path)
{
    return QStringLiteral("Impossibile esportare i campioni in %1: le colonne non hanno lo stesso "
                          "numero di valori.")
        .arg(QuotedPath(path));
}

CsvOutcome failed(QString message)
{
    return {CsvOutcome::Status::Failed, std::move(message)};
}

char* appendDouble(char* out, double value)
{
    return std::to_chars(out, out + 24, value).ptr;
}

// The first column holding a non-finite value in row i, or 4.
std::size_t nonFiniteColumn(std::size_t i, const SampleColumns& s)
{
    const std::array<double, 4> row{s.imZe[i], s.reZL[i], s.imZL[i], s.power[i]};
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (!std::isfinite(row[c]))
            return c;
    }
    return row.size();
}

bool cancelled(const SearchProgress* progress)
{
    return progress && progress->cancelRequested.load(std::memory_order_relaxed);
}

// Rows [first, first + rows) formatted into kBatchChunks chunks of
// kChunkRows rows each, the chunks in parallel.
struct Batch
{
    explicit Batch(std::size_t allRows)
        : total(allRows), buffer(std::make_unique_for_overwrite<char[]>(
                              std::min(allRows, kBatchChunks * kChunkRows) * kMaxSampleRowChars))
    {
    }

    char* chunk(std::size_t c) const { return buffer.get() + c * kChunkRows * kMaxSampleRowChars; }

    // The first non-finite value found goes to badRow and badColumn.
    void format(std::size_t firstRow, const SampleColumns& samples)
    {
        first = firstRow;
        rows = std::min(total - first, kBatchChunks * kChunkRows);
        badRow = total;
        std::array<std::size_t, kBatchChunks> badRows{};
        std::array<std::size_t, kBatchChunks> badColumns{};
        tbb::parallel_for(std::size_t{0}, kBatchChunks, [&](std::size_t c) {
            const std::size_t begin = std::min(first + c * kChunkRows, first + rows);
            const std::size_t end = std::min(begin + kChunkRows, first + rows);
            badRows[c] = total;
            bytes[c] = 0;
            if (begin == end) // past the last row: no room for it in a short buffer
                return;
            char* const start = chunk(c);
            char* out = start;
            for (std::size_t i = begin; i < end; ++i) {
                if (const std::size_t column = nonFiniteColumn(i, samples); column < 4) {
                    badRows[c] = i;
                    badColumns[c] = column;
                    break;
                }
                out = FormatSampleRow(out, i, samples);
            }
            bytes[c] = static_cast<std::size_t>(out - start);
        });
        for (std::size_t c = 0; c < kBatchChunks; ++c) {
            if (badRows[c] < total) {
                badRow = badRows[c];
                badColumn = badColumns[c];
                break;
            }
        }
    }

    std::size_t total;
    std::unique_ptr<char[]> buffer;
    std::size_t first = 0;
    std::size_t rows = 0;
    std::array<std::size_t, kBatchChunks> bytes{};
    std::size_t badRow = 0;
    std::size_t badColumn = 0;
};

} // namespace

SampleColumns SearchSampleColumns(const CircuitState& state)
{
    if (state.SampleCount < 0)
        return {};
    const auto rows = static_cast<std::size_t>(state.SampleCount) + 1;
    if (state.ImZeSamples.size() < rows || state.ReZLSamples.size() < rows ||
        state.ImZLSamples.size() < rows || state.PowerSamples.size() < rows)
        return {};
    return {{state.ImZeSamples.data(), rows},
            {state.ReZLSamples.data(), rows},
            {state.ImZLSamples.data(), rows},
            {state.PowerSamples.data(), rows}};
}

char* FormatSampleRow(char* out, std::size_t i, const SampleColumns& samples)
{
    out = std::to_chars(out, out + 20, i).ptr;
    *out++ = ',';
    out = appendDouble(out, samples.imZe[i]);
    *out++ = ',';
    out = appendDouble(out, samples.reZL[i]);
    *out++ = ',';
    out = appendDouble(out, samples.imZL[i]);
    *out++ = ',';
    out = appendDouble(out, samples.power[i]);
    *out++ = '\n';
    return out;
}

CsvOutcome WriteSamplesCsv(const QString& path, const SampleColumns& samples,
                           SearchProgress* progress)
{
    const std::size_t rows = samples.imZe.size();
    if (samples.reZL.size() != rows || samples.imZL.size() != rows || samples.power.size() != rows)
        return failed(columnsMessage(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(createMessage(path, file));

    // Nothing reaches the path unless commit() runs: every early return
    // below discards the temporary file. The rows of one batch are
    // formatted in parallel while this thread writes the previous batch.
    const auto writeFailed = [&]() {
        const QString message = writeMessage(path, file);
        file.cancelWriting();
        return failed(message);
    };
    const auto wasCancelled = [&]() {
        file.cancelWriting();
        return CsvOutcome{CsvOutcome::Status::Cancelled, {}};
    };
    const auto header = static_cast<qint64>(kSampleCsvHeader.size());
    if (file.write(kSampleCsvHeader.data(), header) != header)
        return writeFailed();

    Batch current(rows), next(rows);
    current.format(0, samples);
    while (current.rows > 0) {
        if (current.badRow < rows)
            return failed(nonFiniteMessage(path, current.badRow, current.badColumn));
        tbb::task_group formatting;
        const std::size_t following = current.first + current.rows;
        formatting.run([&] { next.format(following, samples); });
        bool written = true;
        if (!cancelled(progress)) {
            for (std::size_t c = 0; c < kBatchChunks && written; ++c) {
                const auto bytes = static_cast<qint64>(current.bytes[c]);
                written = bytes == 0 || file.write(current.chunk(c), bytes) == bytes;
            }
        }
        formatting.wait();
        if (!written)
            return writeFailed();
        if (cancelled(progress))
            return wasCancelled();
        if (progress)
            progress->samplesDone.store(static_cast<std::int64_t>(following),
                                        std::memory_order_relaxed);
        std::swap(current, next);
    }
    if (cancelled(progress))
        return wasCancelled();
    // commit() does not report a failure to write out the file's buffer, so
    // a short file on a full disk would pass for saved.
    if (!file.flush())
        return writeFailed();
    if (!file.commit())
        return failed(commitMessage(path, file));
    return {CsvOutcome::Status::Written, {}};
}

CsvOutcome ExportSamplesCsvTo(WorkRunner& runner, const QString& path, const SampleColumns& samples,
                              MessageBox& box, const CsvWriter& write)
{
    CsvOutcome outcome;
    const LongWork work{
        QStringLiteral("CsvProgressDialog"),
        QStringLiteral("Esportazione dei campioni in %1…")
            .arg(QuotedPath(QFileInfo(path).fileName())),
        std::max<std::int64_t>(static_cast<std::int64_t>(samples.imZe.size()), 1),
        [&](SearchProgress& progress) { outcome = write(path, samples, &progress); }};
    try {
        runner.run(work);
    } catch (const SearchCancelled&) {
        // A cancel that came once the file was complete leaves it written.
        if (outcome.status != CsvOutcome::Status::Written)
            outcome = {CsvOutcome::Status::Cancelled, {}};
    } catch (const std::bad_alloc&) {
        outcome = failed(memoryMessage(path));
    } catch (...) {
        outcome = failed(unexpectedMessage(path));
    }
    if (outcome.status == CsvOutcome::Status::Failed)
        box.show(outcome.message);
    return outcome;
}

QString ChooseSamplesCsvFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Esporta campioni (CSV)"));
    dialog.setObjectName(QStringLiteral("CsvFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("File CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("campioni.csv"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

void ExportSamplesCsv(WorkRunner& runner, const SampleColumns& samples, MessageBox& box,
                      const std::function<QString(QWidget*)>& chooseFile, const CsvWriter& write)
{
    const QString path = chooseFile(runner.window());
    if (path.isEmpty())
        return;
    ExportSamplesCsvTo(runner, path, samples, box, write);
}
