#pragma once

#include "framework/audiodata/Marker.h"

/** A named span of a part between a start and an end marker, which never pass each other. */
class Region : public ClassMessageListener,
               public ClassMessageBroadcaster,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster,
               public CopyableObject<Region>
{
public:
    Region();
    explicit Region (Part* part);
    ~Region() override;

    /** Measures the region and both markers against the part; null sends class message 0. */
    void setPart (Part* newPart);
    Part* getPart() const { return part.get(); }

    void setStart (bool clamp, float start);
    void setLength (bool clamp, float length);

    /** Moves both ends as one edit: listeners hear one class message 0 when anything moved. Answers
        whether the end moved. */
    bool setStartAndLength (bool clamp, float start, float length);

    /** Moves the span, keeping its length, as far as the part allows. */
    void moveStartTo (float start);

    float getStart() const { return (float) startMarker.getPosition(); }
    float getLength() const { return (float) (endMarker.getPosition() - startMarker.getPosition()); }

    /** 0 without a part. */
    virtual int getLengthInSamples() const;

    const juce::String& getName() const { return name; }
    void setName (const juce::String& newName) { name = newName; }
    bool isEnabled() const { return enabled; }
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }

    /** The shortest span in samples that length changes keep. */
    void setMinimumLength (double samples) { minimumLength = samples; }

    StartMarker& getStartMarker() { return startMarker; }
    EndMarker& getEndMarker() { return endMarker; }
    const StartMarker& getStartMarker() const { return startMarker; }
    const EndMarker& getEndMarker() const { return endMarker; }

    /** Takes the other's name and span. */
    void copyFrom (const Region& other) override;

    /** An element (named tagName, or "region") with "start" and "length" in single precision. */
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& tagName = {}) const;

    /** Reads "start" (default 0) and "length" (default 1), kept inside the part with the start before
        the end; values that are not finite take the defaults. */
    void restoreFromXml (const juce::XmlElement& element);

    virtual juce::String getTagName() const { return "region"; }

    void handleClassMessage (ClassMessageBroadcaster* source, int message) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    Loop* getLoop() const;
    void setLoop (Loop* newLoop);

    float highlight = 0.0f;

protected:
    /** Run after every move of either marker. */
    virtual void markersChanged() {}

private:
    float withMinimumLength (float length) const;
    bool moveEnds (bool clamp, double start, float length);
    void notifyMoved();

    juce::String name;
    bool enabled = true;
    double minimumLength = 0.0;
    juce::WeakReference<Loop> loop;
    juce::WeakReference<Part> part;
    StartMarker startMarker { "Start" };
    EndMarker endMarker { "End" };
    bool movingBothEnds = false, movedWhileBatched = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Region)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Region)
};
