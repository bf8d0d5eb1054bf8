#pragma once

#include "framework/audiodata/AudioPart.h"
#include "framework/audiodata/Loop.h"
#include "framework/model/PercentageParameter.h"
#include "framework/model/TunParameter.h"
#include "modules/scratch/LearnableController.h"
#include "modules/scratch/ScratchWindow.h"

/** The scratch engine: one sample, a window of it around the needle marker that the needle plays at the
    processing rate, the gain driven by crossfader and gate, and the settings of the trigger one-shot. */
class Scratcher final : public ClassMessageListener,
                        public AudioDataClientListener,
                        public juce::ChangeListener,
                        public LoopListener,
                        public virtual XmlAble,
                        public ParamaterRecalculator
{
    VRAKT_XMLABLE (Scratcher)

    Scratcher();
    ~Scratcher() override;

    /** Works at sampleRate from now on and refills the window; the block size is not used. */
    void prepare (int blockSize, double sampleRate);

    /** "time" and "gateTime" changed: prepares again at the same rate. */
    void recalculate (Parameter& changed) override;

    /** The processing rate. */
    double getSampleRate() const noexcept { return window.getProcessingRate(); }

    /** v in 0..1 across the window. Audio thread. */
    void setNeedle (double v) noexcept { window.setNeedle (v); }
    void setGainTarget (double g) noexcept { window.setGainTarget (g); }

    /** Adds numFrames frames of scratch sound into out. Audio thread. */
    void render (int numFrames, TwoLane* out) noexcept { window.render (numFrames, out); }

    /** The sample as the audio thread reads it, valid while getLock is held: up to
        AudioDataPart::margin samples past either end read as silence. */
    struct SampleData
    {
        const float* left = nullptr;
        const float* right = nullptr; // left again for one channel
        int length = 0;
        double sampleRate = 0.0;
        const AudioDataPart* part = nullptr;

        /** Loaded completely and held in memory. */
        bool isPlayable() const noexcept { return length > 0 && part != nullptr && part->getProgress() >= 1.0; }
    };

    const SampleData& getSampleData() const noexcept { return sampleData; }

    /** Counts the sample changes, so that a voice reading the sample can tell it is gone. */
    int getSampleGeneration() const noexcept { return sampleGeneration.load(); }

    /** Guards the window, its smoothers and the sample data; the audio thread holds it per block. */
    juce::CriticalSection& getLock() noexcept { return window.getLock(); }
    ScratchWindow& getWindow() noexcept { return window; }

    //==============================================================================
    void audioDataWillChange() override;
    void audioDataChanged (AudioDataPart* part) override;

    /** The needle marker moved: the window follows it. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void handleClassMessage (ClassMessageBroadcaster*, int) override {}

    /** A marker view moved the needle ("change marker"), undoably where the view has a history. */
    void markerPlaced (juce::Component* source, double position) override;

    /** A region view moved the playback region ("change region"), undoably where it has a history. */
    void regionSelected (juce::Component* source, double start, double end) override;

    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** Takes the sample prepared for the element, when there is one, instead of reading it here. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** The first phase of an apply, outside the render lock: loads the sample the element names into
        the cache, held by a client of its own until readAttributes takes it. False, and nothing
        kept, when the file cannot be decoded, or is missing from a preset (flags other than 0); a
        host state (flags 0) with a missing file is read as before, with the file left for relocation. */
    bool prepareAttributes (const juce::XmlElement& element, int flags);

    /** Lets go of the prepared sample (a part nobody took goes with it) and builds the window the
        apply asked for: both outside the lock. */
    void releasePreparedAttributes();

    //==============================================================================
    SimpleParameter time { "time", 0.01, 1.0, 0.185 };
    TunParameter tune;
    Marker needleMarker { "NeedleMarker" };
    Region playBackRegion;
    OnOffParameter invertGate { "invertGate", false };
    PercentageParameter attackTime { "attackTime", 0.0, 0.0, 1.0 };
    PercentageParameter gateTime { "gateTime", 0.0, 0.0, 1.0 };
    PercentageParameter veloToAttack { "veloToAttack", 0.0, 0.0, 1.0 };
    ScratchControllers controllers;
    Loop loop;
    AudioPart sample;

private:
    /** Builds the window around the needle marker from the sample in memory, or a silent one when there
        is none and whenNoData is set. */
    void grabWindow (bool whenNoData);

    /** Loads the element's sample aside when it needs loading; false when it cannot be had. */
    bool prepareSample (const juce::XmlElement& element, int flags);

    ScratchWindow window;
    SampleData sampleData;
    std::unique_ptr<AudioPart> preparedSample;
    // A second holder of the part in use while an apply replaces it, so that the switch under the
    // render lock frees nothing: the part goes with this holder, after the lock.
    std::unique_ptr<AudioPart> outgoingSample;
    // Set by the host's thread while it applies a state; read by the message thread as the needle moves.
    std::atomic<bool> applying { false }, windowStale { false };
    std::atomic<int> sampleGeneration { 0 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Scratcher)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scratcher)
};
