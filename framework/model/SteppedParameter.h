#pragma once

#include "framework/model/SimpleParameter.h"

/** An integer choice with one option per step, named by Roman numerals or decimal digits. */
class SteppedParameter : public SimpleParameter
{
public:
    SteppedParameter (const juce::String& name, int minimum, int maximum, int defaultValue, bool romanNumerals);

    juce::String getValueText (const Parameter& p) const override;
    /** A Roman numeral, else the text's leading integer. */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

    /** The Roman numeral of a positive number; empty for 0 and below. */
    static juce::String toRoman (int n);

    /** Reads I, V, X, L, C, D and M in either case, non-canonical forms included (IIII, IC); throws
        std::invalid_argument ("bad roman format") at any other character. */
    static int fromRoman (const juce::String& text);
};
