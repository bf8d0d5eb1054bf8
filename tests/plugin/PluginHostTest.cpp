// Loads the built plug-in the way hosts do, through JUCE's own VST3 and LV2 hosting, headless.

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#undef Bool
#undef None
#undef Status
#undef Success
#undef KeyPress
#undef Always

namespace
{
/** Xvfb runs no window manager, so the atoms one would make do not exist, and JUCE's peers (the test
    host's and the plug-in's own) ask for window properties under atom 0. Making them before any
    display is opened gives both sides real ones. */
class WindowManagerAtoms final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (std::exchange (display, nullptr));
    }

    // The connection stays open through the tests: atoms last as long as the server has a client.
    Display* display = nullptr;
};

[[maybe_unused]] auto* const windowManagerAtoms = ::testing::AddGlobalTestEnvironment (new WindowManagerAtoms());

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

INSTANTIATE_TEST_SUITE_P (Formats, PluginHost, ::testing::ValuesIn (hostedFormats), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

namespace
{
/** The instrument as a user leaves it: a default state with a sample, the needle on controller 16 and
    four times oversampling with the linear-phase filter, which every new instance starts from. */
class TarnvelProHost : public PluginHost
{
protected:
    void SetUp() override
    {
        const auto sample = folders.getCommon().getChildFile ("tone.wav");
        writeTone (sample);

        juce::XmlElement preset ("preset");
        preset.setAttribute ("type", "TarnvelPro");
        auto* scratcher = preset.createNewChildElement ("scratcherscratcher");
        scratcher->setAttribute ("startpos", 0.5);
        scratcher->setAttribute ("controller", 16);
        scratcher->createNewChildElement ("audioloop")->createNewChildElement ("audiodataclient")->setAttribute ("path", sample.getFullPathName());
        auto* overSampler = preset.createNewChildElement ("multioversampler");
        overSampler->setAttribute ("ratio", 2);
        overSampler->setAttribute ("mode", 1);

        defaultFile = folders.getUser().getChildFile ("TarnvelPro").getChildFile ("default.xml");
        ASSERT_TRUE (defaultFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.writeTo (defaultFile));

        PluginHost::SetUp();
    }

    static void writeTone (const juce::File& file)
    {
        juce::AudioBuffer<float> tone (2, 44100);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < tone.getNumSamples(); ++i)
                tone.setSample (c, i, 0.5f * std::sin (0.05f * (float) i + (float) c));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }

    std::unique_ptr<juce::AudioPluginInstance> createAnother()
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    struct Rendered
    {
        float peak = 0.0f;
        std::size_t allocations = 0;
    };

    /** Gate down, then the needle swept by its controller every 64 samples; allocations are counted
        from the fourth block on. Bypassed, the blocks show what the format's wrapper allocates itself. */
    static Rendered scratch (juce::AudioPluginInstance& instance, int numBlocks, bool bypassed = false)
    {
        if (auto* bypass = instance.getBypassParameter())
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        instance.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        Rendered rendered;

        for (int block = 0; block < numBlocks; ++block)
        {
            midi.clear();

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

            for (int i = 0; i < blockSize; i += 64)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 8 + i / 64) % 128), i);

            buffer.clear();
            {
                const vrakt::test::ScopedAllocationCounter counter;
                instance.processBlock (buffer, midi);

                if (block >= 3)
                    rendered.allocations += counter.getCount();
            }

            rendered.peak = juce::jmax (rendered.peak, buffer.getMagnitude (0, 0, blockSize));
        }

        instance.releaseResources();
        return rendered;
    }

    vrakt::test::TempMakerFolders folders;
    juce::File defaultFile;
};
} // namespace

TEST_P (TarnvelProHost, RendersAScratchOfItsSampleFromMidiAndReportsItsLatency)
{
    // JUCE 7.0.5's VST3 wrapper copies its input bus's channel mapping in every block, so the check is
    // that the instrument adds nothing to what the wrapper does when it bypasses the instrument.
    const auto wrapperOnly = scratch (*plugin, 200, true);
    const auto rendered = scratch (*plugin, 200);
    EXPECT_GT (rendered.peak, 0.05f);
    EXPECT_EQ (rendered.allocations, wrapperOnly.allocations);
    EXPECT_LE (rendered.allocations, 197u) << "at most the wrapper's one per block";

    // The oversampler's whole round trip at x4 with the linear-phase filter.
    EXPECT_EQ (plugin->getLatencySamples(), 48);
}

TEST_P (TarnvelProHost, StateRestoresAnotherInstance)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    // An instance that starts from nothing: no sample, no oversampling.
    ASSERT_TRUE (defaultFile.deleteFile());
    auto other = createAnother();
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (scratch (*other, 20).peak, 0.0f);

    juce::MemoryBlock fresh;
    other->getStateInformation (fresh);
    EXPECT_NE (fresh, saved);

    other->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (restored, saved);

    EXPECT_GT (scratch (*other, 200).peak, 0.05f);
    EXPECT_EQ (other->getLatencySamples(), 48);
}

namespace
{
juce::StringArray parameterNames (juce::AudioPluginInstance& instance)
{
    juce::StringArray names;

    for (auto* parameter : instance.getParameters())
        names.add (parameter->getName (128));

    return names;
}

/** Shows the instance's editor on the desktop, as a host's window would. */
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        vrakt::test::pumpPendingMessages();
    }

    return editor;
}
} // namespace

// Whatever the editor layer installs is the process's and every instance's: one instance closing,
// editor and all, leaves the other with a working editor and the same host names.
TEST_P (TarnvelProHost, TwoInstancesKeepTheirEditorsAndNamesWhenOneCloses)
{
    folders.getCommon().getChildFile ("TarnvelPro").createDirectory();
    folders.getCommon().getChildFile ("TarnvelPro").getChildFile ("help.txt").replaceWithText ("#HelpDelay/Help delay\n");
    auto first = createAnother();
    ASSERT_NE (first, nullptr);
    const auto namesBeforeAnyEditor = parameterNames (*plugin);
    ASSERT_FALSE (namesBeforeAnyEditor.isEmpty());
    EXPECT_EQ (parameterNames (*first), namesBeforeAnyEditor);

    auto secondEditor = openEditor (*plugin);
    auto firstEditor = openEditor (*first);
    EXPECT_EQ (firstEditor != nullptr, first->hasEditor());

    firstEditor.reset();
    first.reset();
    vrakt::test::pumpPendingMessages();

    if (secondEditor != nullptr)
    {
        secondEditor->repaint();
        vrakt::test::pumpPendingMessages();
    }

    EXPECT_EQ (parameterNames (*plugin), namesBeforeAnyEditor);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    EXPECT_GT (saved.getSize(), 0u);
    EXPECT_GT (scratch (*plugin, 20).peak, 0.05f);

    secondEditor.reset();
}

INSTANTIATE_TEST_SUITE_P (Formats, TarnvelProHost, ::testing::ValuesIn (hostedFormats), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
