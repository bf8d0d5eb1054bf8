#pragma once

#include "framework/audiodata/CopyableObject.h"
#include "framework/audiodata/Part.h"
#include "framework/model/ClassMessageBroadcaster.h"
#include "framework/model/SimpleParameter.h"

class Loop;

/** One position on a part, normalised 0..1 (1 is the part's end), held as a parameter. */
class Marker : public CopyableObject<Marker>,
               public ClassMessageBroadcaster,
               public SimpleParameter
{
    VRAKT_XMLABLE (Marker)

    explicit Marker (const juce::String& name = {});
    Marker (Part* part, const juce::String& name);
    ~Marker() override;

    /** Markers have no XML name of their own, so their element is always "marker". */
    juce::String getXmlName() const override { return {}; }

    void setPart (Part* newPart) { part = newPart; }
    Part* getPart() const { return part.get(); }

    /** Moves the marker, snapped to the part's material when snapping is on and clamped to its limits
        when asked; answers whether it moved. A move sends class message 0 and a change message. */
    bool setPosition (bool clamp, double position);
    double getPosition() const { return getValue(); }

    /** The position in samples of the part, or the bare position without a part. */
    double getSamplePosition() const;

    void setMarkerVisible (bool shouldBeVisible);
    bool isMarkerVisible() const { return visible; }

    /** Set while a handle drags the marker onto the material's zero crossings. */
    void setSnapToPart (bool shouldSnap) { snapToPart = shouldSnap; }
    bool isSnappedToPart() const { return snapToPart; }

    /** Whether the marker's handle records its drags as undo steps. */
    void setMarkerUndoable (bool shouldBeUndoable) { undoable = shouldBeUndoable; }
    bool isMarkerUndoable() const { return undoable; }

    /** Takes the other's position within this marker's limits; the name stays. */
    void copyFrom (const Marker& other) override;

    Loop* getLoop() const;
    void setLoop (Loop* newLoop);

private:
    bool visible = true;
    bool snapToPart = false;
    bool undoable = true;
    juce::WeakReference<Part> part;
    juce::WeakReference<Loop> loop;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Marker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marker)
};

class EndMarker;

/** The start of a region: it never passes its end. */
class StartMarker final : public Marker
{
public:
    using Marker::Marker;

    double getMaximum() const override;
    void setPartner (EndMarker* end) { partner = end; }

private:
    EndMarker* partner = nullptr;
};

/** The end of a region: it never passes its start. */
class EndMarker final : public Marker
{
public:
    using Marker::Marker;

    double getMinimum() const override;
    void setPartner (StartMarker* start) { partner = start; }

private:
    StartMarker* partner = nullptr;
};
