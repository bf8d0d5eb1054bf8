/*
 * Divides the graph into seven zones and turns a double click into a new band. resized lays out
 * the zones, and getBandTypeAt finds the band type from the bounds it set. mouseDoubleClick notes
 * the selection, adds the band within a history transaction and then settles what is selected.
 */
#include "modules/eq/gui/EQAddAreaPane.h"

#include "framework/model/HistorySource.h"
#include "framework/model/ListItem.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

EQAddAreaPane::EQAddAreaPane (EQScene* s, EQScenes* i)
    : scene (s)
    , instance (i)
{
    for (auto& z : zones)
    {
        addAndMakeVisible (z);
        // The zones cover the pane and take the clicks, so the pane hears them as a listener.
        // Event positions are then relative to a zone and must be converted before use.
        z.addMouseListener (this, false);
    }
}

EQAddAreaPane::~EQAddAreaPane()
{
    for (auto& z : zones)
        z.removeMouseListener (this);
}

void EQAddAreaPane::AreaComp::paint (juce::Graphics& g)
{
    if (isMouseOver (false))
        g.fillAll (juce::Colours::black.withAlpha (0.05f));
}

void EQAddAreaPane::resized()
{
    const int w = getWidth(), h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // Far sides are found by subtraction, so rounding leaves no gap. At 400 by 301, a is 40, b is
    // 45 and half is 150: the lower corners get 151 rows and the centre 320 by 211.
    const int a = (int) (w * 0.1), b = (int) (h * 0.15), half = h / 2;

    zones[leftTop].setBounds (0, 0, a, half);
    zones[leftBottom].setBounds (0, half, a, h - half);
    zones[rightTop].setBounds (w - a, 0, a, half);
    zones[rightBottom].setBounds (w - a, half, a, h - half);
    zones[topStrip].setBounds (a, 0, w - 2 * a, b);
    zones[bottomStrip].setBounds (a, h - b, w - 2 * a, b);
    zones[centre].setBounds (a, b, w - 2 * a, h - 2 * b);
}

int EQAddAreaPane::getBandTypeAt (const juce::MouseEvent& e) const
{
    return getBandTypeAt (e.getEventRelativeTo (const_cast<EQAddAreaPane*> (this)).getPosition(), e.mods.isAltDown());
}

int EQAddAreaPane::getBandTypeAt (juce::Point<int> p, bool alt) const
{
    struct Rule
    {
        Zone zone;
        int type, withAlt;
    };

    // Corners before strips, so a corner keeps the pixels where it overlaps a strip.
    constexpr Rule rules[] = {
        { leftBottom, 5, 8 },
        { rightBottom, 4, 10 },
        { rightTop, 2, 2 },
        { leftTop, 1, 1 },
        { bottomStrip, 6, 6 },
        { topStrip, 3, 3 },
    };

    // Alt matters in the two lower corners only. The centre has no rule and ends at -1, as does a
    // point outside every zone.
    for (const auto& r : rules)
        if (zones[r.zone].getBounds().contains (p))
            return alt ? r.withAlt : r.type;

    return -1;
}

void EQAddAreaPane::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* s = scene.get();

    if (! e.mods.isLeftButtonDown() || s == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    const int type = getBandTypeAt (e);
    const auto p = e.getEventRelativeTo (this).getPosition();

    // Handles, lasso and band editor share the band reader's selection, not the scene's own list
    // selection. The reader selects a band added to its lists on its own, so what Shift or Command
    // keep is taken before the add.
    auto* i = instance != nullptr ? instance.get() : s->getOwner();
    auto& selection = i != nullptr && i->getChildren() != nullptr ? i->getChildren()->getBandReader().getSelection() : s->getSelection();
    juce::Array<juce::WeakReference<ListItem>> earlier;

    // Weak references, so an item deleted in the meantime reads as null and is skipped below.
    for (auto* item : selection)
        earlier.add (item);

    auto* history = HistorySource::beginTransaction ("add band", this);
    // The horizontal value runs from 0 to 1, the vertical one from 1 at the top to -1 at the
    // bottom. A click at (100, 75) in 400 by 300 gives 0.25 and 0.5.
    auto* band = s->addBand (history, type, (double) p.x / (double) getWidth(), 1.0 - 2.0 * (double) p.y / (double) getHeight());

    if (band == nullptr)
        return;

    if (e.mods.isShiftDown() || e.mods.isCommandDown())
    {
        for (auto& item : earlier)
            if (auto* kept = item.get(); kept != nullptr && kept != band)
                selection.addToSelection (kept);

        if (! selection.isSelected (band))
            selection.addToSelection (band);
    }
    else
    {
        selection.selectOnly (band);
    }
}
