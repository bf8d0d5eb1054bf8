/*
 * Keeps the ratio of the sample's rate to the output rate current, recomputing it whenever a part
 * is offered or the output is prepared.
 */
#include "framework/audiodata/AudioPart.h"

AudioPart::AudioPart()
    : AudioDataClient (false, nullptr)
{
}

AudioPart::~AudioPart()
{
    masterReference.clear();
}

void AudioPart::updateRatio (const AudioDataPart* p)
{
    const double partRate = p != nullptr ? p->getSampleRate() : 0.0;

    if (partRate > 0.0 && outputRate > 0.0)
    {
        // A 96000 Hz sample on a 48000 Hz output gives ratio 2 and 12 semitones.
        const double ratio = partRate / outputRate;
        rateRatio = ratio;
        semitones = 12.0 * std::log2 (ratio);
    }
    else
    {
        rateRatio = 1.0;
        semitones = 0.0;
    }
}

void AudioPart::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (getPart() == nullptr)
        getResource (true);

    blockSize = samplesPerBlockExpected;
    outputRate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    // The ratio is worked out again because one computed by acceptsData before this point used the
    // previous output rate.
    updateRatio (getPart());
}

bool AudioPart::acceptsData (AudioDataPart* offered)
{
    updateRatio (offered);
    return true;
}

std::unique_ptr<juce::XmlElement> AudioPart::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> (getXmlTypeName());
    element->addChildElement (createClientXml().release());
    return element;
}

void AudioPart::readFromXml (const juce::XmlElement& audioloop)
{
    // Without that child element the client keeps its present state.
    if (auto* client = audioloop.getChildByName ("audiodataclient"))
        AudioDataClient::readFromXml (*client);
}
