// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters of the texts the program reads, told apart the same way
// whatever the locale (which <cctype> would consult).

#include <string_view>

// A blank between the words of a line: space, tab, vertical tab, form feed.
constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What a number may begin with: a digit, a sign or the point.
constexpr bool StartsNumber(char c)
{
    return IsDigit(c) || c == '+' || c == '-' || c == '.';
}

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text without its leading and trailing blanks.
constexpr std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
