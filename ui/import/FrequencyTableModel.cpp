// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyTableModel.h"

#include "FrequencyFormat.h"
#include "GainName.h"
#include "NumberFormat.h"
#include "ResultFormat.h"
#include "TouchstoneFile.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace {

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

QString verdictText(const FrequencyAnalysis& row)
{
    switch (row.conversion.verdict) {
    case ZVerdict::Available:
        break;
    case ZVerdict::Singular:
        return QStringLiteral("Nessuna z a questa frequenza: matrice singolare");
    case ZVerdict::BeyondPrecision:
        return QStringLiteral(
            "Nessuna z a questa frequenza: singolare entro la precisione del file");
    case ZVerdict::NotFinite:
        return QStringLiteral("Nessuna z a questa frequenza: valori non finiti");
    }
    switch (row.optimum.verdict) {
    case OptimumVerdict::Bounded:
        return {};
    case OptimumVerdict::PotentiallyUnstable:
        return QStringLiteral("Nessun massimo finito (K ≤ 1)");
    case OptimumVerdict::NonPositiveR11:
        return QStringLiteral("Nessun massimo finito (Re(z11) ≤ 0)");
    case OptimumVerdict::NonPositiveR22:
        return QStringLiteral("Nessun massimo finito (Re(z22) ≤ 0)");
    case OptimumVerdict::OutOfRange:
        return QStringLiteral("Fuori dal campo dei numeri");
    }
    return {};
}

// "12,3 (MAG)", "15,1 (MSG)"; "∞ (MSG)" without feedback.
QString gainText(const AmplifierFigures& amplifier)
{
    return QStringLiteral("%1 (%2)").arg(FormatDecibelFigure(amplifier.gainDecibels),
                                         GainName(amplifier.gainKind));
}

QString gainExact(const AmplifierFigures& amplifier)
{
    const QString kind = amplifier.gainKind == GainKind::MaximumAvailable
                             ? QStringLiteral("MAG, guadagno massimo disponibile")
                             : QStringLiteral("MSG, guadagno massimo stabile");
    if (std::isinf(amplifier.gainDecibels))
        return amplifier.gainDecibels > 0
                   ? QStringLiteral("Infinito (%1): S12 = 0").arg(kind)
                   : QStringLiteral("Nessun guadagno (%1): S21 = 0").arg(kind);
    return QStringLiteral("%1 (%2)").arg(ExactFigure(amplifier.gainDecibels, "dB"), kind);
}

// Where μ is 1, whether it is above or below is the point.
QString muText(double mu)
{
    return FormatPlainApartFrom(mu, 1.0);
}

QString muExact(double mu)
{
    if (std::isinf(mu))
        return mu > 0 ? QStringLiteral("Infinito: S12·S21 = 0 e S22 = Δ·conj(S11)")
                      : QStringLiteral("Meno infinito: S12·S21 = 0 e S22 = Δ·conj(S11)");
    return ShortestRoundTrip(mu);
}

// Numbers right, so their digits line up; the verdict reads from the left.
QVariant alignment(FrequencyTableModel::Column column)
{
    const Qt::Alignment side =
        column == FrequencyTableModel::Verdict ? Qt::AlignLeft : Qt::AlignRight;
    return (side | Qt::AlignVCenter).toInt();
}

} // namespace

FrequencyTableModel::FrequencyTableModel(const std::vector<FrequencyAnalysis>& rows,
                                         const TouchstoneTwoPort* file, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows),
      m_decimalPoint(QLocale::system().decimalPoint().toStdString())
{
    m_columns = {Frequency, RollettK, Reactance, MaxPower, Mu, MaximumGain};
    if (file && !file->noise.empty()) {
        m_noiseFile = file;
        m_columns.push_back(MinimumNoise);
        m_columns.push_back(OptimumSource);
    }
    m_columns.push_back(Verdict);
}

int FrequencyTableModel::section(Column column) const
{
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        if (m_columns[k] == column)
            return static_cast<int>(k);
    }
    return -1;
}

std::optional<NoiseParameters> FrequencyTableModel::noiseAt(const FrequencyAnalysis& row) const
{
    if (!m_noiseFile)
        return std::nullopt;
    return NoiseAtPort2(*m_noiseFile, row.frequencyHz);
}

int FrequencyTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                             : static_cast<int>(m_rows.size());
}

int FrequencyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool FrequencyTableModel::hasZ(int row) const
{
    return row >= 0 && row < rowCount() &&
           m_rows[static_cast<std::size_t>(row)].conversion.verdict == ZVerdict::Available;
}

Qt::ItemFlags FrequencyTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !hasZ(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString FrequencyTableModel::text(const FrequencyAnalysis& row, Column column) const
{
    if (column == Frequency)
        return fromStd(FormatFrequency(row.frequencyHz, m_decimalPoint));
    if (column == Verdict)
        return verdictText(row);
    if (row.conversion.verdict != ZVerdict::Available)
        return {};
    const ExactOptimum& optimum = row.optimum;
    switch (column) {
    case RollettK:
        if (!optimum.hasRollettK)
            // Not computed for inputs out of range: nothing is known of z12 z21.
            return optimum.verdict == OptimumVerdict::OutOfRange ? QString() : QStringLiteral("—");
        if (std::isinf(optimum.rollettK))
            return optimum.rollettK > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
        return fromStd(FormatResult(optimum.rollettK, m_decimalPoint));
    case Reactance:
        return optimum.verdict == OptimumVerdict::Bounded
                   ? fromStd(FormatResult(optimum.reactance, m_decimalPoint))
                   : QString();
    case MaxPower:
        return optimum.verdict == OptimumVerdict::Bounded
                   ? fromStd(FormatResult(optimum.maxPower, m_decimalPoint))
                   : QString();
    case Mu:
        return row.amplifier.known ? muText(row.amplifier.mu) : QString();
    case MaximumGain:
        return row.amplifier.known ? gainText(row.amplifier) : QString();
    case MinimumNoise:
        if (const std::optional<NoiseParameters> noise = noiseAt(row))
            return FormatDecibelFigure(noise->nfMinDb);
        return {};
    case OptimumSource:
        if (const std::optional<NoiseParameters> noise = noiseAt(row))
            return FormatReflection(noise->gammaOpt);
        return {};
    default:
        return {};
    }
}

QString FrequencyTableModel::toolTip(const FrequencyAnalysis& row, Column column) const
{
    if (column == Frequency)
        return ExactFrequencyText(row.frequencyHz, m_decimalPoint);
    if (column == Verdict) // in full, should the column be too narrow
        return verdictText(row);
    if (column == RollettK && row.conversion.verdict == ZVerdict::Available &&
        !row.optimum.hasRollettK && row.optimum.verdict != OptimumVerdict::OutOfRange)
        return QStringLiteral("K non è definito: z12·z21 = 0");
    if (row.conversion.verdict != ZVerdict::Available)
        return {};
    if (column == Mu && row.amplifier.known)
        return muExact(row.amplifier.mu);
    if (column == MaximumGain && row.amplifier.known)
        return gainExact(row.amplifier);
    if (column == MinimumNoise || column == OptimumSource) {
        if (const std::optional<NoiseParameters> noise = noiseAt(row))
            return column == MinimumNoise ? ExactFigure(noise->nfMinDb, "dB")
                                          : ExactReflection(noise->gammaOpt);
    }
    return {};
}

QVariant FrequencyTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const FrequencyAnalysis& row = m_rows[static_cast<std::size_t>(index.row())];
    const Column kind = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(row, kind);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: { // a screen reader's exact figure too
        const QString tip = toolTip(row, kind);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        return alignment(kind);
    default:
        return {};
    }
}

QVariant FrequencyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return alignment(column(section));
    if (role != Qt::DisplayRole)
        return {};
    switch (column(section)) {
    case Frequency:
        return QStringLiteral("Frequenza");
    case RollettK:
        return QStringLiteral("K");
    case Reactance:
        return QStringLiteral("X* [Ω]");
    case MaxPower:
        return QStringLiteral("Pmax [W]");
    case Mu:
        return QStringLiteral("μ");
    case MaximumGain:
        return QStringLiteral("MAG/MSG [dB]");
    case MinimumNoise:
        return QStringLiteral("NFmin [dB]");
    case OptimumSource:
        return QStringLiteral("Γopt");
    case Verdict:
        return QStringLiteral("Esito");
    }
    return {};
}
