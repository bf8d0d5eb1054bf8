/*
 * Feeds the embedded icon document to the sprite store and makes icons from it in the look's size
 * and colours.
 */
#include "framework/gui/look/SVGIcon.h"

#include "framework/gui/look/DrommelLook.h"

// Generated at build time from resources/icons/icons.svg.
namespace vrakt::icons
{
extern const unsigned char documentData[];
extern const int documentSize;
} // namespace vrakt::icons

JUCE_IMPLEMENT_SINGLETON (SVGIcon)

SVGIcon::SVGIcon()
{
    setDocument (juce::XmlDocument::parse (getDocumentText()).release());
}

SVGIcon::~SVGIcon()
{
    // Lets a later getInstance make a new sheet instead of returning this deleted one.
    clearSingletonInstance();
}

juce::String SVGIcon::getDocumentText()
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (vrakt::icons::documentData), vrakt::icons::documentSize);
}

juce::DrawablePath* SVGIcon::createIcon (const juce::String& id, bool highlighted)
{
    auto* look = DrommelLook::getInstance();
    return createDrawable (id, look->iconSize, highlighted ? look->accentColour : look->textColour);
}
