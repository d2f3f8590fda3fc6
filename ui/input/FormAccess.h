// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct CircuitState;

#include <string_view>

// What the commands see of the window: box texts in, label captions out,
// both by control name. Commands hold no widget of their own.
class FormAccess
{
public:
    virtual ~FormAccess() = default;
    // The complete current text of a text box.
    virtual QString boxText(std::string_view control) const = 0;
    // The caption of a label.
    virtual QString caption(std::string_view label) const = 0;
    // Replaces the caption of a result label as a whole.
    virtual void setCaption(std::string_view label, const QString& caption) = 0;
    // The full-precision value behind a result caption, for its tooltip.
    virtual void setResultToolTip(std::string_view label, const QString& toolTip) = 0;
    // After the four captions of a search that succeeded: the state holds
    // its samples. A window without a plot ignores it.
    virtual void showSweep(const CircuitState& /*state*/) {}
    // Replaces the text of a box, as a user's edit would but without being
    // one: the import fills the z boxes through it.
    virtual void setBoxText(std::string_view /*control*/, const QString& /*text*/) {}
    // Where the z boxes' values came from; empty clears it.
    virtual void setZSource(const QString& /*text*/) {}
};
