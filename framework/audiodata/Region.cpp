/*
 * Keeps a start and an end marker as one span and turns their separate moves into notifications
 * for the whole region. The region listens to both markers; moveEnds holds their messages back
 * while it moves the pair and then reports once. Lengths are fractions of the part, raised to a
 * minimum given in samples before they reach the markers.
 */
#include "framework/audiodata/Region.h"

#include "framework/audiodata/Loop.h"

Region::Region()
{
    startMarker.setPartner (&endMarker);
    endMarker.setPartner (&startMarker);
    // The end moves to 1 before the region listens to it, so construction is not reported as a
    // move.
    endMarker.setPosition (false, 1.0);
    startMarker.addClassMessageListener (this);
    endMarker.addClassMessageListener (this);
}

Region::Region (Part* partToMeasure)
    : Region()
{
    setPart (partToMeasure);
}

Region::~Region()
{
    masterReference.clear();

    // Passes false because the region is already being destroyed: the loop may only let go of it.
    if (auto* l = loop.get())
        l->removeRegion (this, false);
}

void Region::setPart (Part* newPart)
{
    part = newPart;
    startMarker.setPart (newPart);
    endMarker.setPart (newPart);

    if (newPart == nullptr)
        sendClassMessage (changedMessage);
}

float Region::withMinimumLength (float length) const
{
    // A minimum of 100 samples on a part of 1000 raises any shorter length to 0.1. Without a part,
    // or with an empty one, the length passes unchanged.
    if (auto* p = part.get(); p != nullptr && p->getLength() != 0.0)
        return juce::jmax (length, (float) minimumLength / (float) p->getLength());

    return length;
}

void Region::setStart (bool clamp, float start)
{
    startMarker.setPosition (clamp, start);
}

void Region::setLength (bool clamp, float length)
{
    endMarker.setPosition (clamp, startMarker.getPosition() + withMinimumLength (length));
}

bool Region::setStartAndLength (bool clamp, float start, float length)
{
    return moveEnds (clamp, start, withMinimumLength (length));
}

bool Region::moveEnds (bool clamp, double start, float length)
{
    bool endMoved = false;
    {
        // The flag falls back at the end of this block, before notifyMoved, so a listener that
        // moves a marker in reply is reported normally.
        const juce::ScopedValueSetter<bool> batch (movingBothEnds, true);
        movedWhileBatched = false;

        // Moving past the current end, the end goes first, so that the start is not held back by it.
        if (start > endMarker.getPosition())
        {
            endMoved = endMarker.setPosition (clamp, start + length);
            startMarker.setPosition (clamp, start);
        }
        else
        {
            startMarker.setPosition (clamp, start);
            // Here the start goes first, as it is the end's lower limit: taking 0.6..0.8 to
            // 0.1..0.3 end first would hold the end at 0.6. The length is added to the position
            // the start really took, which snapping or clamping may have changed.
            endMoved = endMarker.setPosition (clamp, startMarker.getPosition() + length);
        }
    }

    if (movedWhileBatched)
        notifyMoved();

    return endMoved;
}

void Region::moveStartTo (float start)
{
    const auto length = getLength();
    const auto low = (float) startMarker.getMinimum();
    // The last start that still leaves room for the whole length: a span of 0.3 asked to start at
    // 0.9 stops at 0.7 instead of shrinking.
    const auto high = (float) endMarker.getMaximum() - length;

    if (start < low)
        start = low;

    if (start > high)
        start = high;

    setStartAndLength (true, start, length);
}

int Region::getLengthInSamples() const
{
    if (auto* p = part.get())
        return (int) (p->getLength() * (endMarker.getPosition() - startMarker.getPosition()));

    return 0;
}

void Region::copyFrom (const Region& other)
{
    name = other.name;
    // The span is not clamped, but this region's own minimum length still applies, so a shorter
    // span grows to it.
    setStartAndLength (false, other.getStart(), other.getLength());
}

std::unique_ptr<juce::XmlElement> Region::createXml (const juce::String& tagName) const
{
    auto element = std::make_unique<juce::XmlElement> (tagName.isEmpty() ? juce::String ("region") : tagName);
    element->setAttribute ("start", (double) getStart());
    element->setAttribute ("length", (double) getLength());
    return element;
}

void Region::restoreFromXml (const juce::XmlElement& element)
{
    const auto read = [&element] (const char* attribute, double fallback)
    {
        const auto v = element.getDoubleAttribute (attribute, fallback);
        return std::isfinite (v) ? v : fallback;
    };

    // Outside values may not put the region beyond the part or its start after its end.
    const auto start = juce::jlimit (0.0f, 1.0f, (float) read ("start", 0.0));
    // The room left after the start wins over the minimum length: start 0.75 with length 0.5 gives
    // 0.25. The values go straight to moveEnds because setStartAndLength would apply the minimum
    // again and could push the end past 1.
    const auto length = juce::jlimit (0.0f, 1.0f - start, withMinimumLength ((float) read ("length", 1.0)));
    moveEnds (false, start, length);
}

void Region::handleClassMessage (ClassMessageBroadcaster* source, int message)
{
    if (message != changedMessage)
    {
        // Any other message is passed on as the end of a gesture, whoever sent it.
        sendClassMessage (gestureFinishedMessage);
        return;
    }

    if (source != &startMarker && source != &endMarker)
        return;

    if (movingBothEnds)
        movedWhileBatched = true;
    else
        notifyMoved();
}

void Region::notifyMoved()
{
    sendChangeMessage();
    sendClassMessage (changedMessage);
    markersChanged();
}

Loop* Region::getLoop() const
{
    return loop.get();
}

void Region::setLoop (Loop* newLoop)
{
    loop = newLoop;
}
