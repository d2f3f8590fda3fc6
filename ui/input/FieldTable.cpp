// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldTable.h"

#include <stdexcept>

namespace {

// Every refusal ends with the same advice.
#define TAIL                                                                                       \
    ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche in "   \
    "forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"

constexpr std::array<FieldRow, 15> kRows{{
    {1, "Text13", "Hai dimenticato di scrivere la tensione del generatore E in Veff",
     "Errore di inserimento dati per la tensione del generatore E in Veff" TAIL},
    {2, "Text1", "Hai dimenticato di scrivere la parte reale di z11 in ohm",
     "Errore di inserimento dati per la parte reale di z11 in ohm" TAIL},
    {3, "Text2", "Hai dimenticato di scrivere la parte immaginaria di z11 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z11 in ohm" TAIL},
    {4, "Text3", "Hai dimenticato di scrivere la parte reale di z12 in ohm",
     "Errore di inserimento dati per la parte reale di z12 in ohm" TAIL},
    {5, "Text4", "Hai dimenticato di scrivere la parte immaginaria di z12 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z12 in ohm" TAIL},
    {6, "Text5", "Hai dimenticato di scrivere la parte reale di z21 in ohm",
     "Errore di inserimento dati per la parte reale di z21 in ohm" TAIL},
    {7, "Text6", "Hai dimenticato di scrivere la parte immaginaria di z21 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z21 in ohm" TAIL},
    {8, "Text7", "Hai dimenticato di scrivere la parte reale di z22 in ohm",
     "Errore di inserimento dati per la parte reale di z22 in ohm" TAIL},
    {9, "Text8", "Hai dimenticato di scrivere la parte immaginaria di z22 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z22 in ohm" TAIL},
    {10, "Text9", "Hai dimenticato di scrivere la parte reale di Ze in ohm",
     "Errore di inserimento dati per la parte reale di Ze in ohm" TAIL},
    {11, "Text10", "Hai dimenticato di scrivere la parte immaginaria di Ze in ohm",
     "Errore di inserimento dati per la parte immaginaria di Ze in ohm" TAIL},
    {12, "Text11", "Hai dimenticato di scrivere la parte reale di ZL in ohm",
     "Errore di inserimento dati per la parte reale di ZL in ohm" TAIL},
    {13, "Text12", "Hai dimenticato di scrivere la parte immaginaria di ZL in ohm",
     "Errore di inserimento dati per la parte immaginaria di ZL in ohm" TAIL},
    {14, "Text14", "Hai dimenticato di scrivere il coefficiente di esplorazione k",
     "Errore di inserimento dati per lil coefficiente di esplorazione k" TAIL},
    {15, "Text18", "Hai dimenticato di scrivere il numero dei campioni N",
     "Errore di inserimento dati per il numero dei campioni N" TAIL},
}};

#undef TAIL

} // namespace

const std::array<FieldRow, 15>& FieldTable()
{
    return kRows;
}

const FieldRow& FieldTableRow(int row)
{
    if (row < 1 || row > static_cast<int>(kRows.size()))
        throw std::out_of_range("field table row");
    return kRows[static_cast<std::size_t>(row - 1)];
}
