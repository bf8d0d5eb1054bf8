// Loads the built plug-in the way hosts do, through JUCE's own VST3 and LV2 hosting, headless.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
struct HostedFormat
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> createFormat;
    std::function<juce::OwnedArray<juce::PluginDescription> (juce::AudioPluginFormat&)> findPlugin;
};

juce::OwnedArray<juce::PluginDescription> findVst3 (juce::AudioPluginFormat& format)
{
    // The module lies in <bundle>.vst3/Contents/<architecture>/.
    const auto bundle = juce::File (TARNVELPRO_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

juce::OwnedArray<juce::PluginDescription> findLv2 (juce::AudioPluginFormat& format)
{
    const auto bundleFolder = juce::File (TARNVELPRO_LV2_BINARY).getParentDirectory().getParentDirectory();
    format.searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), true, false);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TARNVELPRO_LV2_URI);
    return found;
}

const HostedFormat hostedFormats[] = {
    { "VST3", []
      { return std::make_unique<juce::VST3PluginFormat>(); },
      findVst3 },
    { "LV2", []
      { return std::make_unique<juce::LV2PluginFormat>(); },
      findLv2 },
};

class PluginHost : public ::testing::TestWithParam<HostedFormat>
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        format = GetParam().createFormat();
        auto found = GetParam().findPlugin (*format);
        ASSERT_EQ (found.size(), 1) << "no " << GetParam().name << " plug-in found";
        description = *found.getFirst();

        juce::String error;
        plugin = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override
    {
        plugin.reset();
        format.reset();
    }

    void processSilence()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (PluginHost, DescribesItselfAsAnInstrumentThatTakesMidi)
{
    EXPECT_EQ (description.name, "TarnvelPro");
    EXPECT_EQ (description.manufacturerName, "Vrakt");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_P (PluginHost, OffersOneStereoInputAndOneStereoOutput)
{
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->getBus (true, 0)->isEnabled());
    EXPECT_TRUE (plugin->getBus (false, 0)->isEnabled());
}

TEST_P (PluginHost, ProcessesABlockWithMidi)
{
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.25f * std::sin (0.01f * (float) (i + 100 * ch)));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 128);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 256);

    for (int block = 0; block < 4; ++block)
        plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    plugin->releaseResources();
}

TEST_P (PluginHost, StateRoundTripsThroughTheHost)
{
    // Hosts hand parameter changes over with the next block, so each step runs one.
    plugin->prepareToPlay (sampleRate, blockSize);
    processSilence();

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    // Wrappers may add parameters of their own (bypass): take the product's by name.
    juce::AudioProcessorParameter* level = nullptr;
    for (auto* p : plugin->getParameters())
        if (p->getName (64) == "level")
            level = p;
    ASSERT_NE (level, nullptr);

    level->setValueNotifyingHost (level->getValue() < 0.5f ? 0.9f : 0.1f);
    processSilence();
    juce::MemoryBlock changed;
    plugin->getStateInformation (changed);
    ASSERT_NE (changed, saved);

    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    processSilence();
    juce::MemoryBlock restored;
    plugin->getStateInformation (restored);
    EXPECT_EQ (restored, saved);

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHost, ::testing::ValuesIn (hostedFormats), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
