/*
 * Puts a band's gain, frequency and Q sliders in three rows of one icon size each, inside the
 * pop-up shared through CompPopup. showFor() asks the content on display which band it belongs to,
 * then either moves it or replaces it.
 */
#include "modules/eq/gui/EQPopup.h"

#include "framework/gui/layout/CompPopup.h"
#include "framework/gui/look/DrommelLook.h"
#include "modules/eq/EQSceneBand.h"

EQPopup::EQPopup (EQSceneBand* b, juce::Component* t)
    : gain (0, b != nullptr ? &b->getGainParameter() : nullptr, {}, true)
    , frequency (0, b != nullptr ? &b->getFrequencyParameter() : nullptr, {}, true)
    , q (0, b != nullptr ? &b->getWidthParameter() : nullptr, {}, true)
    , band (b)
    , target (t)
{
    for (auto* s : { &gain, &frequency, &q })
        addAndMakeVisible (s);

    setSize (100, 3 * DrommelLook::getInstance()->iconSize);
}

EQPopup::~EQPopup() = default;

EQSceneBand* EQPopup::getBand() const
{
    return band.get();
}

void EQPopup::showFor (EQSceneBand* b, juce::Component* t)
{
    if (b == nullptr)
        return;

    // Looks the shared pop-up up without creating it: if there is none, no content can match and a
    // new one is shown.
    if (auto* shared = CompPopup::getInstanceWithoutCreating())
        if (auto* shown = dynamic_cast<EQPopup*> (shared->getContent()); shown != nullptr && shown->getBand() == b)
        {
            // Null content keeps the sliders already on display, so only the position changes.
            CompPopup::showFor (nullptr, t);
            return;
        }

    CompPopup::showFor (new EQPopup (b, t), t);
}

void EQPopup::hide (int delayMs)
{
    CompPopup::hidePopup (delayMs);
}

void EQPopup::resized()
{
    const int row = DrommelLook::getInstance()->iconSize;
    auto area = getLocalBounds();

    for (auto* s : { &gain, &frequency, &q })
        s->setBounds (area.removeFromTop (row));
}
