#pragma once

#include "framework/fx/Meter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A view of one meter: two horizontal bars with the held values in dB when wider than high,
    else two vertical bars. A click clears the meter. */
class MeterGUI final : public juce::Component, public juce::ChangeListener, public juce::Timer, public juce::SettableTooltipClient
{
public:
    explicit MeterGUI (Meter* meter);
    ~MeterGUI() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Repaints only when a bar or a held text would now be drawn differently. */
    void timerCallback() override;

    void setRefreshIntervalMs (double ms);

    /** A level in dB with two decimals, "-inf" for silence. */
    static juce::String levelText (double level);

private:
    /** What a paint draws, in whole pixels and hundredths of a dB, so that equal looks compare equal. */
    struct Look
    {
        int bars[4] {};
        int holdCentibels[2] {};
        bool operator== (const Look& other) const noexcept;
    };

    Look currentLook() const;

    void paintHorizontal (juce::Graphics& g, Meter& m);
    void paintVertical (juce::Graphics& g, Meter& m) const;
    void updateTextImage (double upperHold, double lowerHold, int height);

    juce::Image textImage;
    double textHolds[2] { -1.0, -1.0 };
    Look painted;
    bool hasPainted = false;
    juce::WeakReference<Meter> meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterGUI)
};
