#include "modules/analyser/gui/GritComp.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/MappedImage.h"

#include <cmath>
#include <utility>

GritComp::GritComp (FreqPane* p)
    : pane (p)
{
    if (p != nullptr)
        p->addChangeListener (this);

    MappedComponentCache::bufferToImage (*this);
    setContrast ((double) 0.2f);
}

GritComp::~GritComp()
{
    if (auto* p = pane.get())
        p->removeChangeListener (this);

    masterReference.clear();
}

void GritComp::setContrast (double newContrast)
{
    contrast = newContrast;
    repaint();
}

juce::String GritComp::frequencyText (double hz)
{
    // Whole numbers read without decimals, so the labels stay short.
    auto text = juce::String (hz);

    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);

    return text + "hz";
}

std::unique_ptr<juce::Component> GritComp::createHelpComponent()
{
    return std::make_unique<InfoBar> (this);
}

void GritComp::setLabelsDrawnOnTop (bool onTop)
{
    if (std::exchange (labelsOnTop, onTop) != onTop)
        repaint();
}

void GritComp::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (DrommelLook::getInstance()->lightColour);

    paintGrid (g, true, ! labelsOnTop);
}

void GritComp::paintLabels (juce::Graphics& g)
{
    paintGrid (g, false, true);
}

void GritComp::paintGrid (juce::Graphics& g, bool lines, bool labels)
{
    auto& look = *DrommelLook::getInstance();
    const int w = getWidth(), h = getHeight();
    auto* p = pane.get();

    if (p == nullptr)
        return;

    // The lines fade with the contrast setting; their labels stay readable against what is behind.
    const auto lineColour = look.dimTextColour.withAlpha ((float) contrast);
    const auto labelColour = isOpaque() ? look.darkColour : look.textColour;
    const auto font = g.getCurrentFont().withHeight (g.getCurrentFont().getHeight() * 0.75f);
    g.setFont (font);

    // Drawn over the curves, a label sits on a backing of the graph's own colour, so a band's fill
    // beneath cannot wash it out.
    const auto drawLabel = [&] (const juce::String& text, juce::Rectangle<int> box)
    {
        if (labelsOnTop)
        {
            const auto width = (float) font.getStringWidth (text) + 4.0f;
            g.setColour (look.darkColour.withAlpha (0.85f));
            g.fillRoundedRectangle (box.toFloat().withWidth (width).withX ((float) box.getX() - 2.0f)
                                                 .withSizeKeepingCentre (width, font.getHeight() + 2.0f), 2.0f);
        }

        g.setColour (labelColour);
        g.drawText (text, box, juce::Justification::centredLeft, true);
    };

    const double top = p->getTopFrequency();
    const double range = p->getGainRange();
    const auto& frequencies = p->getGridFrequencies();

    for (int i = frequencies.size(); --i >= 0;)
    {
        const auto f = frequencies.getUnchecked (i);
        const double x = p->fractionToPosition ((double) f / top) * (double) w;

        // Before a sample rate, and for a listed frequency of 0 or less or past the top, the
        // position is not a point of the grid: such a line is left out, not cast from a NaN.
        if (! std::isfinite (x) || x < 0.0 || x > (double) w)
            continue;

        if (lines)
        {
            g.setColour (lineColour);
            g.drawVerticalLine ((int) x, 0.0f, (float) h);
        }

        if (labels)
        {
            juce::Graphics::ScopedSaveState turned (g);
            g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi).translated ((float) x, 5.0f));
            drawLabel (frequencyText ((double) f).dropLastCharacters (2) + " Hz", { 0, 0, w, 15 });
        }
    }

    const auto third = 0.33333334f;

    for (int k = 5; k >= 0; --k)
    {
        const int y = (int) ((float) h * ((float) k * 0.16666667f));

        if (lines)
        {
            g.setColour (lineColour);
            g.drawHorizontalLine (y, 0.0f, (float) w);
        }

        float value = 0.0f;
        int labelTop = y;

        if (k >= 3)
            labelTop = y + (h / 6 - 15);

        if (range != 0.0)
            value = k <= 2 ? (float) ((double) (3 - k) * (double) third * range)
                           : (float) (-(double) (k - 2) * (double) third * range);

        if (labels)
            drawLabel (juce::String (value, 1) + " dB", { 5, labelTop, w, 15 });
    }
}

//==============================================================================
GritComp::InfoBar::InfoBar (GritComp* g)
    : grid (g)
{
    if (g != nullptr)
        g->addMouseListener (this, true);
}

GritComp::InfoBar::~InfoBar()
{
    if (auto* g = grid.getComponent())
        g->removeMouseListener (this);
}

void GritComp::InfoBar::mouseMove (const juce::MouseEvent& e)
{
    auto* g = grid.getComponent();
    auto* p = g != nullptr ? g->getPane() : nullptr;

    if (p != nullptr && e.eventComponent != this)
    {
        // The position is a fraction of the grid's width, whatever width the read-out has.
        const auto x = (double) e.getEventRelativeTo (g).position.x;
        const int gridWidth = g->getWidth();
        const double position = gridWidth > 1 ? x / (double) (gridWidth - 1) : 1.0;
        setText (frequencyText (p->getTopFrequency() * p->positionToFraction (position)), juce::dontSendNotification);
    }

    juce::Label::mouseMove (e);
}
