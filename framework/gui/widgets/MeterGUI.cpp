#include "framework/gui/widgets/MeterGUI.h"

#include <cmath>

namespace
{
const juce::Colour darkBackground = juce::Colour (82, 81, 80).withMultipliedBrightness (0.5f);
constexpr int textWidth = 100;
// 0 dB fills five sixths, leaving room for overs up to 1.2.
constexpr float fullScaleShare = 5.0f / 6.0f;
constexpr int leftLane = 1, rightLane = 0;
} // namespace

MeterGUI::MeterGUI (Meter* meterToShow)
    : meter (meterToShow)
{
    setName ("Meter");

    if (meterToShow != nullptr)
    {
        meterToShow->addChangeListener (this);
        meterToShow->addView (this);
        startTimer ((int) meterToShow->getRefreshIntervalMs());
    }
}

MeterGUI::~MeterGUI()
{
    if (auto* m = meter.get())
    {
        m->removeView (this);
        m->removeChangeListener (this);
    }
}

void MeterGUI::mouseUp (const juce::MouseEvent&)
{
    if (auto* m = meter.get())
        m->reset();
}

void MeterGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* m = meter.get())
        startTimer ((int) m->getRefreshIntervalMs());
}

void MeterGUI::setRefreshIntervalMs (double ms)
{
    startTimer ((int) ms);
}

juce::String MeterGUI::levelText (double level)
{
    return level > 0.0 ? juce::String (20.0 * std::log10 (level), 2) : juce::String ("-inf");
}

void MeterGUI::paint (juce::Graphics& g)
{
    g.fillAll (darkBackground);

    if (auto* m = meter.get())
    {
        if (getWidth() > getHeight())
            paintHorizontal (g, *m);
        else
            paintVertical (g, *m);
    }
}

void MeterGUI::paintHorizontal (juce::Graphics& g, Meter& m)
{
    const float w = (float) getWidth();
    const int h = getHeight();
    const float upperHeight = (float) h / 2.0f;
    const float lowerHeight = (float) h - upperHeight;

    auto bars = [&] (double upper, double lower)
    {
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w * fullScaleShare * (float) upper, upperHeight));
        g.fillRect (juce::Rectangle<float> (0.0f, upperHeight, w * fullScaleShare * (float) lower, lowerHeight));
    };

    const double upperHold = m.getHold (leftLane), lowerHold = m.getHold (rightLane);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    bars (upperHold, lowerHold);
    g.setColour (m.getColour().withAlpha (1.0f));
    bars (m.getPeak (leftLane), m.getPeak (rightLane));

    updateTextImage (upperHold, lowerHold, h);
    g.drawImage (textImage, (getWidth() - textWidth) / 2, 0, textWidth, h, 0, 0, textImage.getWidth(), textImage.getHeight());
}

void MeterGUI::updateTextImage (double upperHold, double lowerHold, int height)
{
    if (upperHold == textHolds[0] && lowerHold == textHolds[1] && textImage.isValid() && textImage.getHeight() == height)
        return;

    textHolds[0] = upperHold;
    textHolds[1] = lowerHold;
    textImage = juce::Image (juce::Image::ARGB, textWidth, juce::jmax (1, height), true);

    juce::Graphics g (textImage);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font());
    g.drawText (levelText (upperHold), 0, 0, textWidth, height / 2, juce::Justification::centred, true);
    g.drawText (levelText (lowerHold), 0, height / 2, textWidth, height - height / 2, juce::Justification::centred, true);
}

void MeterGUI::paintVertical (juce::Graphics& g, Meter& m) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float half = w / 2.0f;

    g.setColour (m.getColour().withAlpha (1.0f));

    const float left = h * (float) m.getPeak (leftLane);
    const float right = h * (float) m.getPeak (rightLane);
    g.fillRect (juce::Rectangle<float> (0.0f, h - left, half, left));
    g.fillRect (juce::Rectangle<float> (half, h - right, w - half, right));
}
