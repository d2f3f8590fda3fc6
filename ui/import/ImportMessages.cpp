// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportMessages.h"

#include "FrequencyFormat.h"
#include "FrequencyText.h"
#include "NumberFormat.h"

#include <QStringList>

namespace {

QString word(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Riga 12: " before what the line holds; nothing for the file as a whole.
QString atLine(std::int64_t line)
{
    return line > 0 ? QStringLiteral("Riga %1: ").arg(line) : QString();
}

QString numbersOfARow(std::uint64_t count)
{
    return QStringLiteral("%1 numeri (la frequenza e %2 coppie di valori)")
        .arg(count)
        .arg(count > 0 ? (count - 1) / 2 : 0);
}

bool isNoiseCount(const TouchstoneError& e)
{
    return e.keyword == "[Number of Noise Frequencies]";
}

// What the line at fault holds: [Reference]'s resistances, a noise row's
// five numbers (no pairs), or a network row.
QString numbersExpected(const TouchstoneError& e)
{
    if (e.keyword == "[Reference]")
        return QStringLiteral("%1 numeri (le resistenze di riferimento, una per porta)")
            .arg(e.expected);
    if (e.expected == kTouchstoneNoiseRowNumbers)
        return QStringLiteral("%1 numeri (la frequenza, NFmin, |Γopt|, l'angolo di Γopt e Rn)")
            .arg(e.expected);
    return numbersOfARow(e.expected);
}

QString problemText(const TouchstoneError& e)
{
    switch (e.problem) {
    case TouchstoneProblem::CannotOpen:
        return QStringLiteral("il file non si può aprire o leggere.");
    case TouchstoneProblem::NotText:
        return QStringLiteral("non è un file di testo: contiene caratteri di controllo che un "
                              "file Touchstone non ha.");
    case TouchstoneProblem::Empty:
        return QStringLiteral("non contiene dati di rete (è vuoto, o ha solo commenti e righe "
                              "vuote).");
    case TouchstoneProblem::NotTwoPort:
        return QStringLiteral("descrive una rete a %1 porte, ma Trevalo1 legge soltanto "
                              "quadripoli (reti a 2 porte).")
            .arg(e.found);
    case TouchstoneProblem::ValueMissing:
        return QStringLiteral("manca un numero: attesi %1, trovati %2.")
            .arg(numbersExpected(e))
            .arg(e.found);
    case TouchstoneProblem::ValueExtra:
        return QStringLiteral("c'è un numero di troppo: attesi %1, trovati %2.")
            .arg(numbersExpected(e))
            .arg(e.found);
    case TouchstoneProblem::NotANumber:
        return QStringLiteral("«%1» non è un numero; attesi numeri con il punto come separatore "
                              "decimale, anche in forma esponenziale.")
            .arg(word(e.word));
    case TouchstoneProblem::BadReference:
        return QStringLiteral("la resistenza di riferimento «%1» non è valida; attesa una "
                              "resistenza positiva e finita, in ohm.")
            .arg(word(e.word));
    case TouchstoneProblem::UnknownOption:
        return QStringLiteral("la riga delle opzioni contiene «%1», che non è un'opzione; attese "
                              "l'unità (Hz, kHz, MHz, GHz), il parametro (S, Y, Z, H, G), il "
                              "formato (RI, MA, DB) e R con la resistenza di riferimento.")
            .arg(word(e.word));
    case TouchstoneProblem::FrequencyNotIncreasing:
        return QStringLiteral("la frequenza %1 non è maggiore della precedente; attese frequenze "
                              "crescenti.")
            .arg(word(e.word));
    case TouchstoneProblem::FrequencyCountMismatch:
        if (isNoiseCount(e))
            return QStringLiteral("[Number of Noise Frequencies] annuncia %1 frequenze di rumore, "
                                  "ma [Noise Data] ne contiene %2.")
                .arg(e.expected)
                .arg(e.found);
        return QStringLiteral("[Number of Frequencies] annuncia %1 frequenze, ma i dati ne "
                              "contengono %2.")
            .arg(e.expected)
            .arg(e.found);
    case TouchstoneProblem::MissingDataOrder:
        return QStringLiteral("manca [Two-Port Data Order], che un file a 2 porte della versione "
                              "2 deve dare (12_21 o 21_12).");
    case TouchstoneProblem::MissingKeyword:
        return QStringLiteral("manca %1, che la versione 2 richiede.").arg(word(e.keyword));
    case TouchstoneProblem::BadKeywordValue:
        return QStringLiteral("%1 non ammette il valore «%2».").arg(word(e.keyword), word(e.word));
    case TouchstoneProblem::UnknownKeyword:
        return QStringLiteral("la parola chiave %1 non esiste in nessuna versione del formato.")
            .arg(word(e.keyword));
    case TouchstoneProblem::MisplacedKeyword:
        return QStringLiteral("la parola chiave %1 non è al suo posto.").arg(word(e.keyword));
    case TouchstoneProblem::UnsupportedVersion:
        return QStringLiteral("la versione «%1» non è nota; attese 2.0 o 2.1 (un file della "
                              "versione 1 non ha la riga [Version]).")
            .arg(word(e.word));
    case TouchstoneProblem::MissingEnd:
        return QStringLiteral("manca [End], con cui un file della versione 2 deve finire.");
    case TouchstoneProblem::TooLarge:
        return QStringLiteral("il file è troppo grande per la memoria: leggerlo può richiedere "
                              "%1, ma ne sono disponibili %2.")
            .arg(MemorySizeText(e.expected), MemorySizeText(e.found));
    case TouchstoneProblem::BadNoiseFigure:
        return QStringLiteral("la cifra di rumore minima NFmin «%1» dB è negativa; attesa una "
                              "cifra di rumore in dB non negativa.")
            .arg(word(e.word));
    case TouchstoneProblem::BadNoiseReflection:
        return QStringLiteral("il modulo di Γopt «%1» non è valido; atteso il modulo di un "
                              "coefficiente di riflessione, da 0 a meno di 1.")
            .arg(word(e.word));
    case TouchstoneProblem::BadNoiseResistance:
        return QStringLiteral("la resistenza equivalente di rumore Rn «%1» è negativa; attesa "
                              "una resistenza non negativa.")
            .arg(word(e.word));
    case TouchstoneProblem::EmptyNoiseData:
        return QStringLiteral("[Noise Data] non contiene righe; attese le %1 righe dei parametri "
                              "di rumore annunciate da [Number of Noise Frequencies].")
            .arg(e.expected);
    }
    return QStringLiteral("il file non è un file Touchstone valido.");
}

QString noZReason(ZVerdict verdict)
{
    switch (verdict) {
    case ZVerdict::Singular:
        return QStringLiteral("la matrice da invertire è singolare");
    case ZVerdict::BeyondPrecision:
        return QStringLiteral("la matrice da invertire è singolare entro la precisione dei "
                              "numeri del file, e i parametri z non avrebbero nemmeno tre cifre "
                              "esatte");
    case ZVerdict::NotFinite:
        return QStringLiteral("i valori non sono numeri finiti");
    case ZVerdict::Available:
        break;
    }
    return {};
}

QString referenceText(double ohm)
{
    return ShortestRegionalText(ohm) + QStringLiteral(" Ω");
}

QString parameterLetter(TouchstoneParameter p)
{
    switch (p) {
    case TouchstoneParameter::S:
        return QStringLiteral("S");
    case TouchstoneParameter::Y:
        return QStringLiteral("Y");
    case TouchstoneParameter::Z:
        return QStringLiteral("Z");
    case TouchstoneParameter::H:
        return QStringLiteral("H");
    case TouchstoneParameter::G:
        return QStringLiteral("G");
    }
    return {};
}

// The nearest listed frequencies named, as the command line and the parts
// dialog refuse one that is not listed.
QString notListed(std::size_t count, const FrequencyAt& frequencyAt, double hz,
                  const QString& fileName)
{
    const NearestFrequencies nearest = FindNearestFrequencies(count, frequencyAt, hz);
    QStringList named;
    if (nearest.below)
        named << FrequencyText(frequencyAt(*nearest.below));
    if (nearest.above)
        named << FrequencyText(frequencyAt(*nearest.above));
    QString text = QStringLiteral("Il file «%1» non contiene la frequenza %2.")
                       .arg(fileName, FrequencyText(hz));
    if (named.size() == 2)
        text += QStringLiteral(" Le frequenze più vicine sono %1 e %2.").arg(named[0], named[1]);
    else if (named.size() == 1)
        text += QStringLiteral(" La frequenza più vicina è %1.").arg(named[0]);
    return text;
}

} // namespace

QString TouchstoneErrorMessage(const TouchstoneError& error, const QString& fileName)
{
    return QStringLiteral("Il file «%1» non può essere aperto.\n%2%3")
        .arg(fileName, atLine(error.line), problemText(error));
}

QString ImportMemoryMessage(const QString& fileName)
{
    return QStringLiteral("Memoria insufficiente per leggere il file «%1».").arg(fileName);
}

QString NoZMessage(const std::vector<FrequencyAnalysis>& rows, const QString& fileName)
{
    qsizetype singular = 0;
    qsizetype imprecise = 0;
    qsizetype notFinite = 0;
    for (const FrequencyAnalysis& row : rows) {
        switch (row.conversion.verdict) {
        case ZVerdict::Singular:
            ++singular;
            break;
        case ZVerdict::BeyondPrecision:
            ++imprecise;
            break;
        case ZVerdict::NotFinite:
            ++notFinite;
            break;
        case ZVerdict::Available:
            break;
        }
    }
    QStringList why;
    if (singular > 0)
        why << QStringLiteral("a %1 la matrice da invertire è singolare").arg(singular);
    if (imprecise > 0)
        why << QStringLiteral("a %1 è singolare entro la precisione dei numeri del file")
                   .arg(imprecise);
    if (notFinite > 0)
        why << QStringLiteral("a %1 i valori non sono numeri finiti").arg(notFinite);
    return QStringLiteral("Il file «%1» non dà parametri z a nessuna delle sue %2 frequenze: %3. "
                          "Così è per un collegamento diretto, un elemento in serie o una "
                          "giunzione ideale tra due riferimenti, che non hanno matrice z.")
        .arg(fileName)
        .arg(rows.size())
        .arg(why.join(QStringLiteral(", ")));
}

QString BadFrequencyMessage(const QString& text)
{
    return QStringLiteral("La frequenza «%1» non è valida. Scrivila in hertz, con il punto come "
                          "separatore decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.")
        .arg(text);
}

QString FrequencyWithoutFileMessage()
{
    return QStringLiteral("--frequency sceglie una frequenza di un file: manca il nome del file.");
}

QString FrequencyNotListedMessage(const TouchstoneTwoPort& file, double hz, const QString& fileName)
{
    return notListed(
        file.points.size(), [&](std::size_t i) { return file.points[i].frequencyHz; }, hz,
        fileName);
}

QString FrequencyNotListedMessage(const std::vector<FrequencyAnalysis>& rows, double hz,
                                  const QString& fileName)
{
    return notListed(
        rows.size(), [&](std::size_t i) { return rows[i].frequencyHz; }, hz, fileName);
}

QString FrequencyWithoutZMessage(const FrequencyAnalysis& row, const QString& fileName)
{
    return QStringLiteral("A %1 il file «%2» non dà parametri z: %3.")
        .arg(FrequencyText(row.frequencyHz), fileName, noZReason(row.conversion.verdict));
}

QString ZSourceText(const TouchstoneTwoPort& file, double hz, const QString& fileName)
{
    return ZSourceText(fileName, hz, ZSourceKind(file));
}

QString ZSourceText(const QString& fileName, double hz, const QString& kind)
{
    return QStringLiteral("Da %1 a %2 (%3)").arg(fileName, FrequencyText(hz), kind);
}

QString ZSourceKind(const TouchstoneTwoPort& file)
{
    QString kind = parameterLetter(file.parameter);
    // S is referenced to the ports' resistances, and version 1 normalizes the
    // others to them; version 2's Z, Y, H and G stand on their own.
    if (file.parameter == TouchstoneParameter::S || file.version == TouchstoneVersion::V1) {
        kind += QStringLiteral(", ") + referenceText(file.referenceOhm[0]);
        if (file.referenceOhm[1] != file.referenceOhm[0])
            kind += QStringLiteral(" e ") + referenceText(file.referenceOhm[1]);
    }
    return kind;
}
