/*
 * Looks icons up by id in an owned SVG document, parses each shape on first use and hands out
 * copies or coloured drawings of it.
 */
#include "framework/gui/look/SVGSprites.h"

void SVGSprites::setDocument (juce::XmlElement* root)
{
    // Resetting to the pointer already held would delete the document still in use.
    if (root == document.get())
        return;

    document.reset (root);
}

const juce::Path* SVGSprites::find (const juce::String& id)
{
    if (auto* cached = cache[id])
        return cached;

    // A missing icon is looked for again next time rather than cached as empty.
    auto* group = document != nullptr ? document->getChildByName ("g") : nullptr;
    auto* icon = group != nullptr ? group->getChildByAttribute ("id", id) : nullptr;

    if (icon == nullptr)
        return nullptr;

    // shapes owns the path while cache merely points to it; the array stores pointers, so its
    // growth leaves cached ones valid.
    auto* shape = shapes.add (new juce::Path (juce::Drawable::parseSVGPath (icon->getStringAttribute ("d"))));
    cache.set (id, shape);
    return shape;
}

juce::Path SVGSprites::getPath (const juce::String& id)
{
    if (auto* shape = find (id))
        return *shape;

    return {};
}

bool SVGSprites::hasIcon (const juce::String& id)
{
    return find (id) != nullptr;
}

juce::DrawablePath* SVGSprites::createDrawable (const juce::String& id, int size, juce::Colour colour)
{
    if (id.isEmpty())
        return nullptr;

    auto shape = getPath (id);

    // Scales the local copy, leaving the cached shape unscaled. An empty path has no bounds to
    // fit.
    if (! shape.isEmpty())
        shape.applyTransform (shape.getTransformToScaleToFit (0.0f, 0.0f, (float) size, (float) size, true));

    juce::DrawablePath drawable;
    drawable.setPath (shape);
    drawable.setFill (colour);
    return dynamic_cast<juce::DrawablePath*> (drawable.createCopy().release());
}
