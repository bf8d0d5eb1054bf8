#include "modules/eq/gui/EQBandFills.h"

#include "framework/model/ListReadInterface.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"

EQBandFills::EQBandFills (ListReadInterface* r, EQScenes* graphInstance)
    : reader (r)
    , instance (graphInstance)
{
    setInterceptsMouseClicks (false, false);

    if (r != nullptr)
        r->addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQBandFills::~EQBandFills()
{
    if (auto* r = reader.get())
        r->removeChangeListener (this);

    fills.clear();
}

void EQBandFills::changeListenerCallback (juce::ChangeBroadcaster*)
{
    fills.clear();
    juce::Array<EQSceneBand*> bands;

    if (auto* i = instance.get())
        bands.add (i->getScene().getMonitorBand());

    if (auto* r = reader.get())
        for (int k = 0; k < r->size(); ++k)
            if (auto* b = dynamic_cast<EQSceneBand*> (r->getItem (k)))
                bands.add (b);

    for (auto* b : bands)
        if (b != nullptr)
            addAndMakeVisible (fills.add (new EQBandFill (b, instance.get())));

    resized();
}

void EQBandFills::resized()
{
    for (auto* f : fills)
        f->setBounds (getLocalBounds());
}
