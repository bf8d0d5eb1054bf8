#pragma once

#include "framework/audiodata/AudioDataClient.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The sample slot: the one sample of the scratch engine, with the ratio of its rate to the output rate.
    As an audio source it is only prepared (which loads the sample) and released; the engine reads the
    samples itself. */
class AudioPart final : public AudioDataClient,
                        public juce::PositionableAudioSource
{
public:
    AudioPart();
    ~AudioPart() override;

    /** Loads the sample (waiting for it) when there is none yet, then works out the rate ratio. */
    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;

    /** Lets go of the part: freed unless another client uses it or it is locked; the next prepare
        finds it again or reads the file afresh. */
    void releaseResources() override { releaseResource(); }

    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override {}
    void setNextReadPosition (juce::int64) override {}
    juce::int64 getNextReadPosition() const override { return 0; }
    juce::int64 getTotalLength() const override { return (juce::int64) getLength(); }
    bool isLooping() const override { return false; }

    /** Takes every part, working out the ratio for it. */
    bool acceptsData (AudioDataPart* offered) override;

    /** The sample's rate over the output rate; 1 without a sample or an output rate. */
    double getRateRatio() const noexcept { return rateRatio.load(); }

    /** 12 log2 of the rate ratio. */
    double getSemitones() const noexcept { return semitones.load(); }

    double getOutputSampleRate() const noexcept { return outputRate; }
    int getBlockSize() const noexcept { return blockSize; }

    /** An "audioloop" element holding the client's "audiodataclient" element. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Reads the "audiodataclient" child of an "audioloop" element; the owner then asks for the audio. */
    void readFromXml (const juce::XmlElement& audioloop) override;

    static juce::String getXmlTypeName() { return "audioloop"; }

    /** What the slot's views keep of their own state. */
    juce::XmlElement& getGuiState() noexcept { return guiState; }

private:
    void updateRatio (const AudioDataPart* part);

    std::atomic<double> rateRatio { 1.0 }, semitones { 0.0 };
    double outputRate = 0.0;
    int blockSize = 0;
    juce::XmlElement guiState { "guistate" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioPart)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPart)
};
