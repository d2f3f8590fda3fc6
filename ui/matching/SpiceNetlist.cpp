// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpiceNetlist.h"

#include "FileMessages.h"
#include "ResultFormat.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// 17 significant digits: the double itself, whatever reads it back.
std::string value(double v)
{
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                       std::chars_format::scientific, 16);
    return {buffer.data(), written.ptr};
}

std::string shortest(double v)
{
    return ShortestRoundTrip(v).toStdString();
}

// A comment is one line: a newline in a file name would start a netlist line.
std::string commentText(const QString& text)
{
    std::string out = text.toStdString();
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return out;
}

char letter(PartKind kind)
{
    return kind == PartKind::Inductor ? 'L' : 'C';
}

// A netlist line: its fields, a blank between them.
std::string line(std::initializer_list<std::string> fields)
{
    std::string text;
    for (const std::string& field : fields) {
        if (!text.empty())
            text += ' ';
        text += field;
    }
    text += '\n';
    return text;
}

// .subckt CARICO: the ladder and R0 from port 2 (p) to ground (0), the
// same for the reactive design and the amplifier's load.
std::string caricoText(const PartNetwork& parts)
{
    std::string t;
    t += "* CARICO: dalla porta 2 (p) a massa (0), R0 in fondo alla rete\n";
    t += ".subckt CARICO p\n";
    // From port 2 towards R0: a series part leads to a node of its own, a
    // shunt part hangs from the node it is at. An L network's two parts are
    // S and P; a longer ladder's are numbered from port 2.
    std::string node = "p";
    int nodes = 0;
    const bool numbered = parts.ladder.size() > 2;
    for (std::size_t k = 0; k < parts.ladder.size(); ++k) {
        const LadderElement& e = parts.ladder[k];
        if (e.part.kind == PartKind::None)
            continue;
        const bool series = e.placement == Placement::Series;
        std::string tag(1, series ? 'S' : 'P');
        if (numbered)
            tag += std::to_string(k + 1);
        std::string name(1, letter(e.part.kind));
        name += tag;
        std::string to = "0";
        if (series) {
            to = "n";
            to += std::to_string(++nodes);
        }
        if (e.resistance == 0.0) {
            t += line({name, node, to, value(e.part.value)});
        } else {
            // Between the part and its resistor.
            std::string inner = "m";
            for (const char c : tag)
                inner += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            t += line({name, node, inner, value(e.part.value)});
            t += line({"R" + name, inner, to, value(e.resistance)});
        }
        if (series)
            node = to;
    }
    t += "R0 " + node + " 0 " + value(parts.r0) + "\n";
    t += ".ends CARICO\n";
    return t;
}

const QString kNothingChanged =
    QStringLiteral(" La netlist non è stata salvata; un file già esistente con lo stesso nome non "
                   "è stato modificato.");

} // namespace

std::string SpiceNetlistText(const PartSet& parts, const NetlistNotes& notes)
{
    return SpiceNetlistText(NetworkOf(parts), notes);
}

std::string SpiceNetlistText(const PartNetwork& parts, const NetlistNotes& notes)
{
    const auto quality = [](const std::optional<double>& q) {
        return q ? shortest(*q) : std::string("ideali");
    };
    std::string t;
    t += "* Trevalo1: massima potenza ottenibile da un quadripolo, l'ottimo con i componenti\n";
    t += "* Parametri z: " + commentText(notes.source) + "\n";
    t += "* f = " + shortest(notes.frequencyHz) + " Hz\n";
    t += "* R0 = " + shortest(notes.r0) + " Ohm\n";
    t += "* X* = " + shortest(notes.reactance) + " Ohm (Ze = jX*)\n";
    t += "* ZL = " + shortest(notes.load.real()) +
         (std::signbit(notes.load.imag()) ? " - j" : " + j") +
         shortest(std::fabs(notes.load.imag())) + " Ohm\n";
    t += "* Pmax = " + shortest(notes.maxPower) + " W\n";
    t += "* Rete dalla porta 2: " + commentText(notes.network) + "; valori " +
         commentText(notes.values) + "\n";
    t += "* Q della rete = " + shortest(notes.networkQ) + "\n";
    t += "* QL = " + quality(notes.inductorQ) + ", QC = " + quality(notes.capacitorQ) + " a f";
    t += notes.inductorQ || notes.capacitorQ ? ": ogni componente in serie alla sua resistenza\n"
                                             : "\n";
    t += "*\n";
    t += "* GENERATORE: tra la sorgente E (a) e la porta 1 (b)\n";
    t += ".subckt GENERATORE a b\n";
    const LadderElement& generator = parts.generator;
    if (generator.part.kind == PartKind::None) {
        t += "V1 a b 0\n";
    } else {
        std::string name(1, letter(generator.part.kind));
        name += '1';
        if (generator.resistance == 0.0) {
            t += line({name, "a", "b", value(generator.part.value)});
        } else {
            t += line({name, "a", "g1", value(generator.part.value)});
            t += line({"R" + name, "g1", "b", value(generator.resistance)});
        }
    }
    t += ".ends GENERATORE\n";
    t += caricoText(parts);
    return t;
}

QString WriteSpiceNetlist(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Impossibile creare il file %1: %2.")
                   .arg(QuotedPath(path), WriteFailureCause(file)) +
               kNothingChanged;
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size)
        return QStringLiteral("Impossibile scrivere il file %1: %2.")
                   .arg(QuotedPath(path), WriteFailureCause(file)) +
               kNothingChanged;
    // commit() does not report a failure to write out the file's buffer.
    if (!file.flush())
        return QStringLiteral("Impossibile scrivere il file %1: %2.")
                   .arg(QuotedPath(path), WriteFailureCause(file)) +
               kNothingChanged;
    if (!file.commit())
        return QStringLiteral("Impossibile completare il file %1: %2.")
                   .arg(QuotedPath(path), WriteFailureCause(file)) +
               kNothingChanged;
    return {};
}

QString ChooseNetlistFile(QWidget* parent)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Esporta netlist SPICE"),
                                                QStringLiteral("rete-di-adattamento.cir"),
                                                QStringLiteral("Netlist SPICE (*.cir *.sp *.net)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cir");
    return path;
}

namespace {

std::string impedanceComment(std::complex<double> z)
{
    return shortest(z.real()) + (std::signbit(z.imag()) ? " - j" : " + j") +
           shortest(std::fabs(z.imag())) + " Ohm";
}

} // namespace

std::string AmplifierNetlistText(const InputParts& input, const PartSet& load,
                                 const AmplifierNetlistNotes& notes)
{
    std::string t;
    t += "* Trevalo1: massima potenza ottenibile da un quadripolo, amplificatore con generatore "
         "reale\n";
    t += "* Generatore reale E con Rg: adattamento coniugato simultaneo (non il generatore "
         "reattivo della ricerca)\n";
    t += "* Parametri z: " + commentText(notes.source) + "\n";
    t += "* f = " + shortest(notes.frequencyHz) + " Hz\n";
    t += "* R0 = " + shortest(notes.r0) + " Ohm\n";
    t += "* Rg = " + shortest(notes.rg) + " Ohm (del generatore, tra E e il nodo g di INGRESSO)\n";
    t += "* ZS = " + impedanceComment(notes.sourceImpedance) + "\n";
    t += "* ZL = " + impedanceComment(notes.loadImpedance) + "\n";
    t += "* MAG = " + shortest(notes.gain) + "\n";
    t += "* Pavs = E^2/(4 Rg) = " + shortest(notes.availablePower) + " W\n";
    t += "* P = Pavs MAG = " + shortest(notes.matchedLoadPower) + " W\n";
    t += "* Rete d'ingresso dalla porta 1: " + commentText(notes.inputNetwork) +
         "; rete del carico dalla porta 2: " + commentText(notes.loadNetwork) + "; valori " +
         commentText(notes.values) + "\n";
    t += "*\n";
    t += "* INGRESSO: dal nodo dopo Rg (g) alla porta 1 (p)\n";
    t += ".subckt INGRESSO g p\n";
    const bool series = input.series.kind != PartKind::None;
    const bool shunt = input.shunt.kind != PartKind::None;
    // Listed from port 1: shunt-first has B across p, series-first across g.
    if (series)
        t +=
            std::string(1, letter(input.series.kind)) + "S p g " + value(input.series.value) + "\n";
    else
        t += "VS p g 0\n";
    if (shunt) {
        const char* node = input.orientation == NetworkOrientation::SeriesFirst ? "g" : "p";
        t += std::string(1, letter(input.shunt.kind)) + "P " + node + " 0 " +
             value(input.shunt.value) + "\n";
    }
    t += ".ends INGRESSO\n";
    t += caricoText(NetworkOf(load));
    return t;
}
