/*
 * Lays the shared look's raised bevel, 10 pixels deep, over already painted children; neither this
 * component nor its children take mouse clicks.
 */
#include "framework/gui/look/BevelOverlayComp.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/MappedImage.h"

BevelOverlayComp::BevelOverlayComp()
{
    setInterceptsMouseClicks (false, false);
    MappedComponentCache::bufferToImage (*this);
}

void BevelOverlayComp::paintOverChildren (juce::Graphics& g)
{
    auto* look = DrommelLook::getInstance();
    look->drawBevelledRect (g, look->baseColour, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 10.0f, 5.0f);
}
