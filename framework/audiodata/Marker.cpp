/*
 * Moves a normalised position along a part and reports the moves that change it. A position passes
 * through setPosition in a fixed order: finite check, snapping, clamping, comparison, then storing
 * and notifying. The limits are virtual, so the start and end of a region bound each other through
 * their partners.
 */
#include "framework/audiodata/Marker.h"

#include "framework/audiodata/Loop.h"

Marker::Marker (const juce::String& name)
    : SimpleParameter (name, 0.0, 1.0, 0.0)
{
    // The marker clamps in setPosition, against limits its subclasses move.
    setClampToRange (false);
}

Marker::Marker (Part* partToMeasure, const juce::String& name)
    : Marker (name)
{
    part = partToMeasure;
}

Marker::~Marker()
{
    masterReference.clear();

    if (auto* l = loop.get())
        l->removeMarker (this, false);
}

bool Marker::setPosition (bool clamp, double position)
{
    if (! std::isfinite (position))
        return false;

    if (auto* p = part.get(); p != nullptr && snapToPart)
    {
        // A part without a crossing near the position answers -1: the marker then stays unsnapped.
        const auto length = p->getLength();
        // Snapping works in samples: 0.503 on a part of 1000 samples asks about 503, and an answer
        // of 500 gives 0.5. An empty part skips this, which also avoids dividing by zero.
        const auto snapped = length > 0.0 ? p->snapPosition (length * position) : -1.0;

        if (snapped >= 0.0)
            position = snapped / length;
    }

    // Clamping follows snapping, so a snapped position cannot end up beyond the limits.
    if (clamp)
    {
        if (position < getMinimum())
            position = getMinimum();

        if (position > getMaximum())
            position = getMaximum();
    }

    // A move to the current position sends nothing and answers false.
    if (position == getPosition())
        return false;

    setValue (position, nullptr, {}, true);
    sendClassMessage (changedMessage);
    return true;
}

double Marker::getSamplePosition() const
{
    if (auto* p = part.get())
        return getPosition() * p->getLength();

    return getPosition();
}

void Marker::setMarkerVisible (bool shouldBeVisible)
{
    visible = shouldBeVisible;
    sendChangeMessage();
}

void Marker::copyFrom (const Marker& other)
{
    setPosition (true, other.getPosition());
}

Loop* Marker::getLoop() const
{
    return loop.get();
}

void Marker::setLoop (Loop* newLoop)
{
    loop = newLoop;
}

double StartMarker::getMaximum() const
{
    return partner != nullptr ? partner->getPosition() : Marker::getMaximum();
}

double EndMarker::getMinimum() const
{
    return partner != nullptr ? partner->getPosition() : Marker::getMinimum();
}
