#include "framework/gui/widgets/MeterGUI.h"

#include <cmath>
#include <limits>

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

    // The meter's change messages are its colour's.
    repaint();
}

bool MeterGUI::Look::operator== (const Look& other) const noexcept
{
    return std::equal (std::begin (bars), std::end (bars), std::begin (other.bars))
           && std::equal (std::begin (holdCentibels), std::end (holdCentibels), std::begin (other.holdCentibels));
}

MeterGUI::Look MeterGUI::currentLook() const
{
    Look look;
    auto* m = meter.get();

    if (m == nullptr)
        return look;

    const auto pixels = [] (double extent, double value)
    { return juce::roundToInt (juce::jlimit (0.0, 1.0e6, extent * value)); };

    if (getWidth() > getHeight())
    {
        const double extent = getWidth() * (double) fullScaleShare;
        look.bars[0] = pixels (extent, m->getPeak (leftLane));
        look.bars[1] = pixels (extent, m->getPeak (rightLane));
        look.bars[2] = pixels (extent, m->getHold (leftLane));
        look.bars[3] = pixels (extent, m->getHold (rightLane));

        for (int lane = 0; lane < 2; ++lane)
        {
            const double hold = m->getHold (lane == 0 ? leftLane : rightLane);
            look.holdCentibels[lane] = hold > 0.0 ? juce::roundToInt (juce::jlimit (-1.0e6, 1.0e6, 2000.0 * std::log10 (hold))) : std::numeric_limits<int>::min();
        }
    }
    else
    {
        look.bars[0] = pixels (getHeight(), m->getPeak (leftLane));
        look.bars[1] = pixels (getHeight(), m->getPeak (rightLane));
    }

    return look;
}

void MeterGUI::timerCallback()
{
    if (! hasPainted || ! (currentLook() == painted))
        repaint();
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
    painted = currentLook();
    hasPainted = true;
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
