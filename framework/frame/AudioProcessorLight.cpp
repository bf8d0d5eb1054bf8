/*
 * Answers the host's index-based parameter calls from one ParameterList and carries the plug-in
 * state to and from the host as binary XML. Parameter calls go through getHostParameter, which
 * turns a bad index into null. Saving builds the XML under stateLock; restoring checks and parses
 * the data first and takes the lock only to apply the result. What the state contains is left to
 * createStateXml and setStateFromXml, which subclasses override.
 */
#include "AudioProcessorLight.h"

#include "framework/model/DialogService.h"
#include "framework/model/GuardedXml.h"

// JUCE marks the index-based parameter methods as deprecated, so the warning is silenced up to the
// matching end macro.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

AudioProcessorLight::AudioProcessorLight (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    pluginParameters.setName ("pluginParameters");
}

AudioProcessorLight::~AudioProcessorLight() = default;

// The range check also rejects negative indexes, which is what permits getUnchecked; callers must
// test for null.
Parameter* AudioProcessorLight::getHostParameter (int index) const
{
    return juce::isPositiveAndBelow (index, pluginParameters.size()) ? pluginParameters.getUnchecked (index) : nullptr;
}

int AudioProcessorLight::getNumParameters()
{
    return pluginParameters.size();
}

const juce::String AudioProcessorLight::getParameterName (int index)
{
    return getHostParameter (index) != nullptr ? pluginParameters.getParameterName (index) : juce::String();
}

float AudioProcessorLight::getParameter (int index)
{
    auto* p = getHostParameter (index);
    return p != nullptr ? (float) p->getNormalisedValue() : 0.0f;
}

const juce::String AudioProcessorLight::getParameterText (int index)
{
    auto* p = getHostParameter (index);
    return p != nullptr ? p->getText() : juce::String();
}

float AudioProcessorLight::getParameterDefaultValue (int index)
{
    auto* p = getHostParameter (index);
    return p != nullptr ? (float) p->getDefaultNormalisedValue() : 0.0f;
}

void AudioProcessorLight::setParameter (int index, float newValue)
{
    // Host changes are not the user's edits: they record no undo step.
    if (auto* p = getHostParameter (index))
        p->setNormalisedValue ((double) newValue, nullptr, true);
}

// Echoes the call as text, so index 3 gives "getProgramName(3)"; the index is not checked.
const juce::String AudioProcessorLight::getProgramName (int index)
{
    return "getProgramName(" + juce::String (index) + ")";
}

void AudioProcessorLight::getStateInformation (juce::MemoryBlock& destination)
{
    // Declared before the lock, so the host-call scope is still open when the lock is released.
    const DialogService::ScopedHostCall hostCall;
    const juce::ScopedLock sl (stateLock);

    // When there is no state, destination is left untouched.
    if (auto state = createStateXml())
        copyXmlToBinary (*state, destination);
}

void AudioProcessorLight::getCurrentProgramStateInformation (juce::MemoryBlock& destination)
{
    // There are no separate programs, so the current program's state is the whole state.
    getStateInformation (destination);
}

void AudioProcessorLight::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const DialogService::ScopedHostCall hostCall;
    juce::String error;

    // Parsing happens outside the lock, and data that is refused is only logged: the current state
    // stays as it was.
    if (auto state = readStateXml (data, sizeInBytes, error))
    {
        const juce::ScopedLock sl (stateLock);
        setStateFromXml (*state);
    }
    else
        juce::Logger::writeToLog ("the host's state is not read: " + error);
}

std::unique_ptr<juce::XmlElement> AudioProcessorLight::readStateXml (const void* data, int sizeInBytes, juce::String& error)
{
    // The layout copyXmlToBinary writes: a magic number, the text's length, the UTF-8 text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    // The size is tested before the first four bytes are read, and eight bytes or fewer would be a
    // header without text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
    {
        error = "not a state of this plug-in";
        return nullptr;
    }

    // A stored length with its top bit set turns negative in this cast and is refused below along
    // with zero.
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
    {
        error = "the state holds no text";
        return nullptr;
    }

    // The stored length is capped by the bytes that came: if 100 bytes arrive claiming 500 of
    // text, 92 are read.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, textLength));
    return GuardedXml::parse (text, &error);
}

void AudioProcessorLight::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    setStateInformation (data, sizeInBytes);
}

juce::String AudioProcessorLight::getChannelName (const juce::String& direction, int channelIndex)
{
    // Integer division pairs the channels: "Out" with index 5 gives 5 / 2 + 1 = 3 and an odd
    // remainder, so "Out 3 R".
    return direction + " " + juce::String (channelIndex / 2 + 1) + " " + ((channelIndex % 2) == 0 ? "L" : "R");
}

const juce::String AudioProcessorLight::getInputChannelName (int channelIndex) const
{
    return getChannelName ("In", channelIndex);
}

const juce::String AudioProcessorLight::getOutputChannelName (int channelIndex) const
{
    return getChannelName ("Out", channelIndex);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
