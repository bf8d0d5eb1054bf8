// Loads the built plug-in the way hosts do, through JUCE's own VST3 and LV2 hosting, headless.

#include "tests/modules/tagging/TaggingTestSupport.h"

#include "modules/eq/EQScenes.h"
#include "modules/tagging/Ostrima.h"
#include "support/AllocationCounter.h"
#include "support/BrokenMidi.h"
#include "support/HeadlessChild.h"
#include "support/InstrumentDefaultState.h"
#include "support/MessageLoopFixture.h"
#include "support/ScreenCapture.h"
#include "support/TempMakerFolders.h"
#include "support/Watchdog.h"
#include "support/XmlAttributes.h"
#include "tests/plugin/XEventQueue.h"

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <map>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

/** The built bundles, or installed ones in the folders TARNVELPRO_VST3_DIR and TARNVELPRO_LV2_DIR name
    (the installed bundles pass the same host load). */
juce::File installedFolder (const char* variable)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable (variable, {});
    return folder.isNotEmpty() ? juce::File (folder) : juce::File();
}

juce::OwnedArray<juce::PluginDescription> findVst3 (juce::AudioPluginFormat& format)
{
    // The module lies in <bundle>.vst3/Contents/<architecture>/.
    auto bundle = juce::File (TARNVELPRO_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();

    if (const auto installed = installedFolder ("TARNVELPRO_VST3_DIR"); installed != juce::File())
        bundle = installed.getChildFile (bundle.getFileName());

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

juce::File lv2Bundle()
{
    const auto bundle = juce::File (TARNVELPRO_LV2_BINARY).getParentDirectory();

    if (const auto installed = installedFolder ("TARNVELPRO_LV2_DIR"); installed != juce::File())
        return installed.getChildFile (bundle.getFileName());

    return bundle;
}

juce::OwnedArray<juce::PluginDescription> findLv2 (juce::AudioPluginFormat& format)
{
    format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), true, false);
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
/** JUCE's X11 embedding answers a resize of the embedded window by posting a call that holds the
    embedding by a raw pointer, so a host that deletes an editor's view with one still queued has it
    used after it is gone; and an embedding that hears late that a window was put into it takes that
    window in again. A careful host delivers what is queued while the embeddings still hold their
    windows, lets them go (no further call is posted) and delivers again before a view goes. */
void releaseEmbeddedViews (juce::Component* editor)
{
    if (editor == nullptr)
        return;

    std::function<void (juce::Component&)> release = [&] (juce::Component& component)
    {
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
            embedding->removeClient();

        for (auto* child : component.getChildren())
            release (*child);
    };

    vrakt::test::deliverQueuedXEvents();
    release (*editor);
    vrakt::test::deliverQueuedXEvents();
}

void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;

    releaseEmbeddedViews (editor.get());
    editor.reset();
    vrakt::test::deliverQueuedXEvents();
}

/** JUCE's LV2 host remakes an open editor's view at every preparation: the view it deletes lets go
    of its windows first, as when the editor closes. */
void prepare (juce::AudioPluginInstance& instance, double rate, int blockSize)
{
    releaseEmbeddedViews (instance.getActiveEditor());
    instance.prepareToPlay (rate, blockSize);
}

/** The events of one block of the scratch gesture: the gate at the start of the block that starts
    it, and the needle swept by its controller every 64 samples. */
void addScratchGesture (juce::MidiBuffer& midi, int block, int blockSize, bool starts)
{
    if (starts)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

    for (int i = 0; i < blockSize; i += 64)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 8 + i / 64) % 128), i);
}

/** The scratch gesture block after block from the preparation on, the first numChannels channels of
    each block in turn. The latency, when asked for, is read after the first block, with no message
    dispatched. */
std::vector<float> renderScratch (juce::AudioPluginInstance& instance, int numBlocks, int blockSize, double rate, int numChannels, int* latency = nullptr)
{
    prepare (instance, rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> heard;

    for (int block = 0; block < numBlocks; ++block)
    {
        midi.clear();
        addScratchGesture (midi, block, blockSize, block == 0);
        buffer.clear();
        instance.processBlock (buffer, midi);

        for (int c = 0; c < numChannels; ++c)
            heard.insert (heard.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);

        if (block == 0 && latency != nullptr)
            *latency = instance.getLatencySamples();
    }

    instance.releaseResources();
    return heard;
}

/** The instrument as a user leaves it: a default state with a sample, the needle on controller 16 and
    four times oversampling with the linear-phase filter, which every new instance starts from. */
class TarnvelProHost : public PluginHost
{
protected:
    void SetUp() override
    {
        defaultFile = vrakt::test::writeInstrumentDefaultState (folders);
        ASSERT_TRUE (defaultFile.existsAsFile());

        PluginHost::SetUp();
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
        bool finite = true;
        float peakWhileBroken = 0.0f;
    };

    /** Gate down, then the needle swept by its controller every 64 samples; allocations are counted
        from the fourth block on. Bypassed, the blocks show what the format's wrapper allocates itself.
        Events that are not whole messages, when given, go into every block before the gesture starts. */
    static Rendered scratch (juce::AudioPluginInstance& instance, int numBlocks, bool bypassed = false, double rate = sampleRate, const juce::MidiBuffer* brokenEvents = nullptr, int brokenBlocks = 0)
    {
        if (auto* bypass = instance.getBypassParameter())
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        prepare (instance, rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        Rendered rendered;

        for (int block = 0; block < numBlocks; ++block)
        {
            midi.clear();

            if (block < brokenBlocks)
                midi.addEvents (*brokenEvents, 0, blockSize, 0);
            else
                addScratchGesture (midi, block, blockSize, block == brokenBlocks);

            buffer.clear();
            {
                const vrakt::test::ScopedAllocationCounter counter;
                instance.processBlock (buffer, midi);

                if (block >= 3)
                    rendered.allocations += counter.getCount();
            }

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    rendered.finite = rendered.finite && std::isfinite (buffer.getSample (c, i));

            if (block < brokenBlocks)
                rendered.peakWhileBroken = juce::jmax (rendered.peakWhileBroken, buffer.getMagnitude (0, 0, blockSize));
            else
                rendered.peak = juce::jmax (rendered.peak, buffer.getMagnitude (0, 0, blockSize));
        }

        instance.releaseResources();
        return rendered;
    }

    bool isVst3() const { return juce::String (GetParam().name) == "VST3"; }

    /** Where the plug-in's own state lies in what the host keeps: VST3 holds it in base 64 as the
        "IComponent" element of its XML, LV2 as a literal of the same base-64 form in its Turtle. */
    juce::MemoryBlock pluginStateIn (const juce::MemoryBlock& hostState) const
    {
        juce::MemoryBlock own;

        if (isVst3())
        {
            if (const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
                if (auto* component = head->getChildByName ("IComponent"))
                    own.fromBase64Encoding (component->getAllSubText());
        }
        else if (const auto range = findLv2Literal (hostState.toString()); ! range.isEmpty())
        {
            own.fromBase64Encoding (hostState.toString().substring (range.getStart(), range.getEnd()));
        }

        return own;
    }

    /** The host's state with another state of the plug-in in its place. */
    juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState) const
    {
        juce::MemoryBlock result;

        if (isVst3())
        {
            const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

            if (auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr)
            {
                component->deleteAllTextElements();
                component->addTextElement (pluginState.toBase64Encoding());
                juce::AudioProcessor::copyXmlToBinary (*head, result);
            }
        }
        else
        {
            const auto text = hostState.toString();
            const auto range = findLv2Literal (text);
            const auto replaced = text.replaceSection (range.getStart(), range.getLength(), pluginState.toBase64Encoding());
            result.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
        }

        return result;
    }

    /** The characters of the quoted literal that decodes to a state of the plug-in. */
    static juce::Range<int> findLv2Literal (const juce::String& turtle)
    {
        for (int quote = turtle.indexOfChar ('"'); quote >= 0; quote = turtle.indexOfChar (quote + 1, '"'))
        {
            const auto end = turtle.indexOfChar (quote + 1, '"');
            juce::MemoryBlock decoded;

            if (end > quote + 1 && decoded.fromBase64Encoding (turtle.substring (quote + 1, end)) && decoded.getSize() > 8
                && juce::ByteOrder::littleEndianInt (decoded.getData()) == 0x21324356)
                return { quote + 1, end };
        }

        return {};
    }

    std::unique_ptr<juce::XmlElement> pluginXmlOf (const juce::MemoryBlock& hostState) const
    {
        const auto own = pluginStateIn (hostState);
        return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    }

    static juce::MemoryBlock stateOfText (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A damaged 36 KB WAV whose header claims 3000 channels of 24 bit. */
    static void writeWideWav (const juce::File& file)
    {
        constexpr int channels = 3000, bytesPerSample = 3, frames = 4, data = channels * bytesPerSample * frames;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + data);
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (44100 * channels * bytesPerSample);
        out.writeShort ((short) (channels * bytesPerSample));
        out.writeShort (8 * bytesPerSample);
        out.write ("data", 4);
        out.writeInt (data);
        out.writeRepeatedByte (0x11, data);
        ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
    }

    static juce::XmlElement* findElement (juce::XmlElement& root, const juce::String& tag)
    {
        if (root.hasTagName (tag))
            return &root;

        for (auto* child : root.getChildIterator())
            if (auto* found = findElement (*child, tag))
                return found;

        return nullptr;
    }

    /** What the scratch gesture of scratch () sounds like, block after block, both channels. */
    static std::vector<float> render (juce::AudioPluginInstance& instance, int numBlocks)
    {
        return renderScratch (instance, numBlocks, blockSize, sampleRate, 2);
    }

    /** The largest difference between two renderings of the same length. */
    static float difference (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return std::numeric_limits<float>::infinity();

        float largest = 0.0f;

        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        return largest;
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
    EXPECT_EQ (vrakt::test::withoutViewIds (*pluginXmlOf (restored)), vrakt::test::withoutViewIds (*pluginXmlOf (saved)));

    EXPECT_GT (scratch (*other, 200).peak, 0.05f);
    EXPECT_EQ (other->getLatencySamples(), 48);
}

TEST_P (TarnvelProHost, AStateNamingAWideSampleLoadsRendersSilenceAndStillNamesIt)
{
    const auto wide = folders.getCommon().getChildFile ("wide.wav");
    writeWideWav (wide);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    auto* client = findElement (*state, "audiodataclient");
    ASSERT_NE (client, nullptr);
    client->setAttribute ("path", wide.getFullPathName());
    juce::MemoryBlock naming;
    juce::AudioProcessor::copyXmlToBinary (*state, naming);

    ASSERT_TRUE (defaultFile.deleteFile());
    auto other = createAnother();
    ASSERT_NE (other, nullptr);
    {
        const vrakt::test::Watchdog watchdog ("loading a state that names a 3000-channel WAV");
        const auto crafted = withPluginState (saved, naming);
        other->setStateInformation (crafted.getData(), (int) crafted.getSize());
    }

    EXPECT_EQ (scratch (*other, 50).peak, 0.0f);

    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    const auto restoredState = pluginXmlOf (restored);
    ASSERT_NE (restoredState, nullptr);
    ASSERT_NE (findElement (*restoredState, "audiodataclient"), nullptr);
    EXPECT_EQ (findElement (*restoredState, "audiodataclient")->getStringAttribute ("path"), wide.getFullPathName());

    auto third = createAnother();
    ASSERT_NE (third, nullptr);
    third->setStateInformation (restored.getData(), (int) restored.getSize());
    juce::MemoryBlock again;
    third->getStateInformation (again);
    EXPECT_EQ (vrakt::test::withoutViewIds (*pluginXmlOf (again)), vrakt::test::withoutViewIds (*pluginXmlOf (restored)));
}

TEST_P (TarnvelProHost, ADeeplyNestedStateIsRefusedAndTheInstanceKeepsItsOwn)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto deepState = stateOfText (juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000));
    const auto deep = withPluginState (saved, deepState);
    ASSERT_EQ (pluginStateIn (deep), deepState);

    // Hosts load states on threads of their own, some with small stacks.
    for (const size_t stackBytes : { (size_t) 0, (size_t) 256 * 1024 })
    {
        vrakt::test::runOnThread (
            "loading a state nested 100000 deep", [&]
            { plugin->setStateInformation (deep.getData(), (int) deep.getSize()); },
            stackBytes,
            true);

        juce::MemoryBlock after;
        plugin->getStateInformation (after);
        EXPECT_EQ (after, saved) << stackBytes;
    }

    EXPECT_GT (scratch (*plugin, 200).peak, 0.05f);

    auto other = createAnother();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (vrakt::test::withoutViewIds (*pluginXmlOf (restored)), vrakt::test::withoutViewIds (*pluginXmlOf (saved)));
}

namespace
{
/** The process's resident memory. */
juce::int64 residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getLargeIntValue() * (juce::int64) sysconf (_SC_PAGESIZE) : 0;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}
} // namespace

TEST_P (TarnvelProHost, AtEveryHostRateAnInstanceRendersASecondOfFiniteAudioKeepsItsStateAndItsMemory)
{
    // 48 kHz first: the others are measured against its resident memory.
    const double rates[] = { 48000.0, 0.001, 1.0, 100.0, 7999.0, 8000.0, 44100.0, 768000.0, 1.0e7 };
    juce::int64 reference = 0;

    for (const auto rate : rates)
    {
        SCOPED_TRACE (rate);
        juce::String error;
        auto instance = format->createInstanceFromDescription (description, rate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;

        const bool inRange = rate >= 8000.0 && rate <= 768000.0;
        const auto rendered = scratch (*instance, juce::jmax (4, (int) std::ceil (rate / blockSize)), false, rate);
        EXPECT_TRUE (rendered.finite);

        if (inRange)
            EXPECT_GT (rendered.peak, 0.0f);
        else
            EXPECT_EQ (rendered.peak, 0.0f);

        const auto saved = stateOf (*instance);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (stateOf (*instance), saved);

        const auto resident = residentBytes();

        if (reference == 0)
            reference = resident;
        else
            EXPECT_LE (resident, 2 * reference);
    }
}

TEST_P (TarnvelProHost, BrokenMidiEventsAreNeitherLearnedNorPlayedAndRealOnesStillAre)
{
    // The VST3 wrapper turns events into messages of its own before the instrument sees them; an LV2
    // host passes their bytes on as they come.
    if (juce::String (GetParam().name) != "LV2")
        GTEST_SKIP() << "only LV2 delivers raw bytes";

    const auto before = stateOf (*plugin);
    const auto broken = vrakt::test::brokenChannelMessageBuffer (blockSize);
    const auto rendered = scratch (*plugin, 60, false, sampleRate, &broken, 20);
    EXPECT_TRUE (rendered.finite);
    EXPECT_EQ (rendered.peakWhileBroken, 0.0f);
    EXPECT_GT (rendered.peak, 0.05f) << "the gate and the needle still play";
    EXPECT_EQ (stateOf (*plugin), before) << "no number was learned";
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

    closeEditor (firstEditor);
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

    // Closed before the instance is prepared again: JUCE's LV2 host remakes an open editor's view at every
    // prepareToPlay, and its X11 embedding may then deliver a queued call to the view it deleted.
    closeEditor (secondEditor);
    EXPECT_GT (scratch (*plugin, 20).peak, 0.05f);
}

TEST_P (TarnvelProHost, TheStateHoldsTheTaggingNodeAfterTheScratchNodeAndANamedMissingCatalogueIsNotMade)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    auto* product = findElement (*state, "tarnvel");
    ASSERT_NE (product, nullptr);

    juce::StringArray tags;
    for (auto* child : product->getChildIterator())
        tags.add (child->getTagName());
    ASSERT_TRUE (tags.contains ("ostrimanode")) << tags.joinIntoString (",");
    EXPECT_GT (tags.indexOf ("ostrimanode"), tags.indexOf ("scratcherscratcher"));
    EXPECT_GT (tags.indexOf ("ostrimanode"), tags.indexOf ("multioversampler"));

    auto* node = product->getChildByName ("ostrimanode");
    EXPECT_EQ (node->getStringAttribute ("type"), "ostrimanode");
    EXPECT_TRUE (node->hasAttribute ("id"));
    const auto catalogue = juce::File (node->getStringAttribute ("database"));
    EXPECT_TRUE (catalogue.existsAsFile());

    juce::StringArray names;
    for (auto* parameter : node->getChildWithTagNameIterator ("parameter"))
        names.add (parameter->getStringAttribute ("name"));
    EXPECT_EQ (names, juce::StringArray ({ "rows", "cols", "tun", "vol", "listen", "random" }));

    // Other values and another catalogue come back in another instance; the state holds the node
    // in its product element and in its current preset, and both are edited alike.
    const auto other = catalogue.getSiblingFile ("other.db");
    ASSERT_TRUE (catalogue.copyFileTo (other));
    const auto newId = juce::Uuid().toString();
    const std::map<juce::String, double> values { { "rows", 7.0 }, { "cols", 1.0 }, { "tun", 3.0 }, { "vol", -20.0 }, { "listen", 0.0 }, { "random", 1.0 } };
    const auto editNodes = [&] (const juce::String& database)
    {
        std::function<void (juce::XmlElement&)> edit = [&] (juce::XmlElement& e)
        {
            if (e.hasTagName ("ostrimanode"))
            {
                e.setAttribute ("id", newId);
                e.setAttribute ("database", database);
                for (auto* parameter : e.getChildWithTagNameIterator ("parameter"))
                    parameter->setAttribute ("value", values.at (parameter->getStringAttribute ("name")));
            }

            for (auto* child : e.getChildIterator())
                edit (*child);
        };
        edit (*state);
    };
    editNodes (other.getFullPathName());

    const auto restoreInto = [&] (const juce::XmlElement& xml)
    {
        juce::MemoryBlock own;
        juce::AudioProcessor::copyXmlToBinary (xml, own);
        auto instance = createAnother();
        const auto crafted = withPluginState (saved, own);
        instance->setStateInformation (crafted.getData(), (int) crafted.getSize());
        juce::MemoryBlock back;
        instance->getStateInformation (back);
        auto backXml = pluginXmlOf (back);
        auto* backNode = backXml != nullptr ? findElement (*backXml, "ostrimanode") : nullptr;
        EXPECT_NE (backNode, nullptr);
        return backNode != nullptr ? std::make_unique<juce::XmlElement> (*backNode) : std::make_unique<juce::XmlElement> ("none");
    };

    const auto restored = restoreInto (*state);
    EXPECT_EQ (restored->toString(), node->toString());

    // A state naming a catalogue that is gone creates no file, and the instance keeps its own.
    const auto missing = catalogue.getSiblingFile ("gone.db");
    editNodes (missing.getFullPathName());
    const auto kept = restoreInto (*state);
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (kept->getStringAttribute ("database"), catalogue.getFullPathName());
}

namespace
{
/** The EQ's element as the EQ itself writes it: three band kinds, changed settings and scene
    parameters. */
std::unique_ptr<juce::XmlElement> changedEqElement()
{
    EQScenes eq (false);
    eq.prepareForFrames (44100.0, 4, 2048);
    auto& scene = eq.getScene();

    struct BandSpec
    {
        int type;
        double hz, gain;
    };

    for (const auto& spec : { BandSpec { 0, 900.0, 0.7 }, BandSpec { 1, 150.0, -0.5 }, BandSpec { 8, 60.0, 0.0 } })
    {
        auto* band = scene.addBand (nullptr, spec.type, 0.5, spec.gain);
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (spec.hz), nullptr, {}, true);
    }

    scene.getGainParameter().setValue (-3.0, nullptr, {}, true);
    scene.getScaleParameter().setValue (20.0, nullptr, {}, true);
    eq.getDotScaleParameter().setValue (1.4, nullptr, {}, true);
    eq.getDefaultQParameter().setValue (0.6, nullptr, {}, true);
    eq.getChooseOnCreateParameter().setValue (1.0, nullptr, {}, true);

    juce::XmlElement holder ("holder");
    eq.writeXmlElement (holder, 0);
    return std::make_unique<juce::XmlElement> (*holder.getChildByName ("eqscenes"));
}

/** Every EQ element below e replaced by a copy of eq: the product's own and its current preset's. */
void replaceEqElements (juce::XmlElement& e, const juce::XmlElement& eq)
{
    for (auto* child = e.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->hasTagName ("eqscenes"))
            e.replaceChildElement (child, new juce::XmlElement (eq));
        else
            replaceEqElements (*child, eq);

        child = next;
    }
}
} // namespace

TEST_P (TarnvelProHost, AnEqInAStateOrAPresetRendersTheSameInAFreshInstance)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    ASSERT_NE (findElement (*state, "eqscenes"), nullptr);

    auto* product = findElement (*state, "tarnvel");
    ASSERT_NE (product, nullptr);
    juce::StringArray tags;
    for (auto* child : product->getChildIterator())
        tags.add (child->getTagName());
    EXPECT_GT (tags.indexOf ("eqscenes"), tags.indexOf ("multioversampler")) << tags.joinIntoString (",");
    EXPECT_LT (tags.indexOf ("eqscenes"), tags.indexOf ("ostrimanode"));

    const auto eq = changedEqElement();
    replaceEqElements (*state, *eq);
    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (*state, own);
    const auto crafted = withPluginState (saved, own);

    auto first = createAnother();
    first->setStateInformation (crafted.getData(), (int) crafted.getSize());
    const auto heard = render (*first, 150);
    const auto plain = render (*plugin, 150);
    ASSERT_EQ (heard.size(), plain.size());
    EXPECT_GT (difference (heard, plain), 0.01f) << "the EQ changes what is heard";

    juce::MemoryBlock firstState;
    first->getStateInformation (firstState);
    const auto firstXml = pluginXmlOf (firstState);
    auto* firstEq = findElement (*firstXml, "eqscenes");
    ASSERT_NE (firstEq, nullptr);
    EXPECT_EQ (firstEq->getChildByName ("eqscene")->getNumChildElements(), eq->getChildByName ("eqscene")->getNumChildElements());

    // Saved and loaded into a fresh instance.
    auto second = createAnother();
    second->setStateInformation (firstState.getData(), (int) firstState.getSize());
    juce::MemoryBlock secondState;
    second->getStateInformation (secondState);
    EXPECT_EQ (vrakt::test::withoutViewIds (*findElement (*pluginXmlOf (secondState), "eqscenes")), vrakt::test::withoutViewIds (*firstEq));
    EXPECT_LT (difference (render (*second, 150), heard), 1e-6f);

    // The product's preset with the EQ in it: a fresh instance starts from it.
    auto preset = juce::parseXML (defaultFile);
    ASSERT_NE (preset, nullptr);
    preset->addChildElement (new juce::XmlElement (*firstEq));
    ASSERT_TRUE (preset->writeTo (defaultFile));
    auto third = createAnother();
    vrakt::test::pumpPendingMessages();
    juce::MemoryBlock thirdState;
    third->getStateInformation (thirdState);
    EXPECT_EQ (findElement (*pluginXmlOf (thirdState), "eqscenes")->getChildByName ("eqscene")->toString(), firstEq->getChildByName ("eqscene")->toString());
    EXPECT_LT (difference (render (*third, 150), heard), 1e-6f);
}

TEST_P (TarnvelProHost, TheEqsAnalyserViewsComeBackAndAStateWithoutThemStillLoads)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    auto* views = findElement (*state, "fennoxio");
    ASSERT_NE (views, nullptr);
    ASSERT_NE (views->getChildByName ("prefennox"), nullptr);
    ASSERT_NE (views->getChildByName ("postfennox"), nullptr);

    const auto viewsOf = [this] (const juce::MemoryBlock& crafted)
    {
        auto instance = createAnother();
        instance->setStateInformation (crafted.getData(), (int) crafted.getSize());
        juce::MemoryBlock back;
        instance->getStateInformation (back);
        auto xml = pluginXmlOf (back);
        auto* e = xml != nullptr ? findElement (*xml, "fennoxio") : nullptr;
        return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : std::make_unique<juce::XmlElement> ("none");
    };

    const auto craft = [&] (const std::function<void (juce::XmlElement&)>& edit)
    {
        auto copy = std::make_unique<juce::XmlElement> (*state);
        edit (*findElement (*copy, "fennoxio"));
        juce::MemoryBlock own;
        juce::AudioProcessor::copyXmlToBinary (*copy, own);
        return withPluginState (saved, own);
    };

    const auto parameterOf = [] (const juce::XmlElement& e, const char* name)
    {
        for (auto* p : e.getChildWithTagNameIterator ("parameter"))
            if (p->compareAttribute ("name", name))
                return p->getDoubleAttribute ("value");

        return -1.0;
    };

    // Both views and the shared settings, changed, come back.
    const auto image = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("views.png").getFullPathName();
    const auto changed = viewsOf (craft ([&] (juce::XmlElement& e)
                                         {
                                             // The name as the build writes it: the settings' and each analyser's.
                                             e.setAttribute ("name", "kick");
                                             for (auto* view : { e.getChildByName ("prefennox"), e.getChildByName ("postfennox") })
                                                 for (auto* a : view->getChildIterator())
                                                     if (a->hasAttribute ("instanceName"))
                                                         a->setAttribute ("instanceName", "kick");
                                             for (auto* p : e.getChildWithTagNameIterator ("parameter"))
                                                 if (p->compareAttribute ("name", "order"))
                                                     p->setAttribute ("value", 12.0);
                                             e.getChildByName ("prefennox")->setAttribute ("bgimage", image); }));
    EXPECT_EQ (changed->getStringAttribute ("name"), "kick");
    EXPECT_EQ (parameterOf (*changed, "order"), 12.0);
    ASSERT_NE (changed->getChildByName ("prefennox"), nullptr);
    EXPECT_EQ (changed->getChildByName ("prefennox")->getStringAttribute ("bgimage"), image);
    ASSERT_NE (changed->getChildByName ("postfennox"), nullptr);

    // What the build before the views saved: the settings alone. The views start as new ones.
    const auto old = viewsOf (craft ([] (juce::XmlElement& e)
                                     {
                                         e.deleteAllChildElementsWithTagName ("prefennox");
                                         e.deleteAllChildElementsWithTagName ("postfennox");
                                         e.setAttribute ("name", "old"); }));
    EXPECT_EQ (old->getStringAttribute ("name"), "old");
    ASSERT_NE (old->getChildByName ("prefennox"), nullptr);
    ASSERT_NE (old->getChildByName ("postfennox"), nullptr);
    EXPECT_EQ (old->getChildByName ("prefennox")->getStringAttribute ("bgimage"), "");
}

TEST_P (TarnvelProHost, TheEqsReferenceListComesBackThroughTheHostsState)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    auto* eq = findElement (*state, "eqscenes");
    ASSERT_NE (eq, nullptr);
    auto* list = eq->getChildByName ("audioitemlist");
    ASSERT_NE (list, nullptr);

    // The product's EQ refers only to itself: a reference of any id stands for it.
    const juce::Uuid id;
    auto* reference = list->createNewChildElement ("eqscenesinstancereference");
    reference->setAttribute ("type", "eqscenesinstancereference");
    reference->setAttribute ("id", id.toString());
    reference->setAttribute ("curve", 0);
    auto* side = reference->createNewChildElement ("parameter");
    side->setAttribute ("name", "enabledsidepost");
    side->setAttribute ("value", 1.0);

    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (*state, own);
    auto instance = createAnother();
    const auto crafted = withPluginState (saved, own);
    instance->setStateInformation (crafted.getData(), (int) crafted.getSize());

    juce::MemoryBlock back;
    instance->getStateInformation (back);
    auto xml = pluginXmlOf (back);
    auto* backEq = xml != nullptr ? findElement (*xml, "eqscenes") : nullptr;
    ASSERT_NE (backEq, nullptr);
    auto* backList = backEq->getChildByName ("audioitemlist");
    ASSERT_NE (backList, nullptr);
    auto* backReference = backList->getChildByName ("eqscenesinstancereference");
    ASSERT_NE (backReference, nullptr);
    EXPECT_EQ (backReference->getStringAttribute ("id"), id.toString());
    EXPECT_EQ (backReference->getIntAttribute ("curve", -1), 0);
    EXPECT_EQ (backReference->getIntAttribute ("analyser", -1), 1);

    bool sideOn = false;

    for (auto* p : backReference->getChildWithTagNameIterator ("parameter"))
        if (p->compareAttribute ("name", "enabledsidepost"))
            sideOn = p->getDoubleAttribute ("value") != 0.0;

    EXPECT_TRUE (sideOn);
}

// Reopening a project, loading a preset or undoing in the host restores a state while the editor is
// open; every restore deletes the EQ references the editor's rows and curves show. The editor lets go of
// each, and closes cleanly after any number of restores (the address sanitizer's pass shows it).
TEST_P (TarnvelProHost, StatesRestoredWhileTheEditorIsOpenLeaveItNothingDeletedWhenItCloses)
{
    juce::MemoryBlock own;
    plugin->getStateInformation (own);
    const auto state = pluginXmlOf (own);
    ASSERT_NE (state, nullptr);

    juce::MemoryBlock another;
    createAnother()->getStateInformation (another);

    const auto crafted = [&] (const std::function<void (juce::XmlElement&)>& editEq)
    {
        auto copy = std::make_unique<juce::XmlElement> (*state);
        std::function<void (juce::XmlElement&)> edit = [&] (juce::XmlElement& e)
        {
            for (auto* child : e.getChildIterator())
                if (child->hasTagName ("eqscenes"))
                    editEq (*child);
                else
                    edit (*child);
        };
        edit (*copy);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*copy, block);
        return withPluginState (own, block);
    };

    const auto more = crafted ([] (juce::XmlElement& eq)
                               {
                                   eq = *changedEqElement();
                                   auto* list = eq.getChildByName ("audioitemlist");
                                   for (int i = 0; list != nullptr && i < 2; ++i)
                                   {
                                       auto* reference = list->createNewChildElement ("eqscenesinstancereference");
                                       reference->setAttribute ("type", "eqscenesinstancereference");
                                       reference->setAttribute ("id", juce::Uuid().toString());
                                   } });
    const auto fewer = crafted ([] (juce::XmlElement& eq)
                                {
                                    eq.deleteAllChildElementsWithTagName ("audioitemlist");
                                    eq.deleteAllChildElementsWithTagName ("eqscene"); });

    const juce::MemoryBlock* states[] = { &own, &another, &more, &fewer };

    for (int round = 0; round < 2; ++round)
    {
        auto editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        vrakt::test::pumpPendingMessages();

        for (int i = 0; i < 10; ++i)
        {
            const auto* restored = states[i % 4];
            plugin->setStateInformation (restored->getData(), (int) restored->getSize());
            vrakt::test::pumpPendingMessages();
            editor->repaint();
        }

        closeEditor (editor);
        vrakt::test::pumpPendingMessages();
    }

    // The instance still answers with a whole state.
    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    const auto afterXml = pluginXmlOf (after);
    ASSERT_NE (afterXml, nullptr);
    EXPECT_NE (findElement (*afterXml, "eqscenes"), nullptr);
}

namespace
{
/** The element of an EQ holding one band of the given type, or none. */
std::unique_ptr<juce::XmlElement> eqElementWith (int type, double hz, double gainValue, bool linear)
{
    EQScenes eq (false);
    eq.prepareForFrames (48000.0, 4, 2048);

    if (type >= 0)
    {
        auto* band = eq.getScene().addBand (nullptr, type, 0.5, gainValue);
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (hz), nullptr, {}, true);
        band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
    }

    juce::XmlElement holder ("holder");
    eq.writeXmlElement (holder, 0);
    return std::make_unique<juce::XmlElement> (*holder.getChildByName ("eqscenes"));
}
} // namespace

TEST_P (TarnvelProHost, ARestoredLinearPhaseBandIsReportedFromTheFirstBlockWithoutAMessageLoop)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    for (const int ratio : { 0, 1, 2 })
    {
        SCOPED_TRACE ("factor " + std::to_string (1 << ratio));

        auto stateWith = [&] (int bandType)
        {
            auto state = pluginXmlOf (saved);
            findElement (*state, "multioversampler")->setAttribute ("ratio", ratio);
            replaceEqElements (*state, *eqElementWith (bandType, 1000.0, 0.0, true));
            juce::MemoryBlock own;
            juce::AudioProcessor::copyXmlToBinary (*state, own);
            return withPluginState (saved, own);
        };

        // As an offline renderer does it: a state, the preparation, then blocks, and no message loop.
        const auto plainState = stateWith (-1), delayedState = stateWith (7);
        auto plain = createAnother();
        auto delayed = createAnother();
        plain->setStateInformation (plainState.getData(), (int) plainState.getSize());
        delayed->setStateInformation (delayedState.getData(), (int) delayedState.getSize());

        int plainLatency = -1, delayedLatency = -1;
        const int numBlocks = 40 + (1 << (13 + ratio)) * 3 / 2 / blockSize;
        const auto a = renderScratch (*plain, numBlocks, blockSize, sampleRate, 1, &plainLatency);
        const auto b = renderScratch (*delayed, numBlocks, blockSize, sampleRate, 1, &delayedLatency);
        EXPECT_EQ (plainLatency, ratio == 0 ? 0 : 48) << "the oversampler's round trip";

        // The band at 0 dB: the output is the plain one delayed by the added latency, the lag at which
        // the two match best (a frame that the linear-phase workers came late with shifts nothing).
        const int added = delayedLatency - plainLatency;
        ASSERT_GT (added, 12000) << "reported " << delayedLatency << " against " << plainLatency;
        ASSERT_LT ((size_t) added + 8000, b.size());
        EXPECT_GT (*std::max_element (a.begin(), a.end()), 0.05f);
        int bestLag = 0;
        double best = -1.0;

        for (int lag = added - 8; lag <= added + 8; ++lag)
        {
            double sum = 0.0;

            for (size_t i = 0; i + (size_t) lag < b.size(); ++i)
                sum += (double) a[i] * b[i + (size_t) lag];

            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }

        EXPECT_EQ (bestLag, added) << "reported " << delayedLatency << " against " << plainLatency;
    }
}

namespace
{
/** The one-shot of the whole sample, channel 0, from the first block after the preparation at rate. */
std::vector<double> renderOneShot (juce::AudioPluginInstance& instance, int numSamples, int blockSize, double rate)
{
    prepare (instance, rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> heard;

    for (int done = 0; done < numSamples; done += blockSize)
    {
        midi.clear();

        if (done == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 127), 0);

        buffer.clear();
        instance.processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
            heard.push_back (buffer.getSample (0, i));
    }

    instance.releaseResources();
    return heard;
}

std::complex<double> dftAt (const std::vector<double>& x, double f, double rate)
{
    const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / rate);
    std::complex<double> rotor (1.0), sum (0.0);

    for (size_t n = 0; n < x.size(); ++n)
    {
        sum += x[n] * rotor;
        rotor *= step;

        if ((n & 1023) == 1023)
            rotor /= std::abs (rotor);
    }

    return sum;
}

/** The textbook forms of the types the host table takes, at the EQ's rate fs. */
std::complex<double> referenceResponse (int type, double f0, double gainDb, double q, double f, double fs)
{
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / fs);
    const double w0 = juce::MathConstants<double>::twoPi * f0 / fs, c = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
    const double k = std::tan (juce::MathConstants<double>::pi * f0 / fs);
    const std::complex<double> minus = 1.0 - z1, plus = 1.0 + z1;

    switch (type)
    {
        case 0:
        {
            const double a = std::pow (10.0, gainDb / 40.0);
            return ((1.0 + alpha * a) - 2.0 * c * z1 + (1.0 - alpha * a) * z1 * z1) / ((1.0 + alpha / a) - 2.0 * c * z1 + (1.0 - alpha / a) * z1 * z1);
        }
        case 6:
            return (1.0 - 2.0 * c * z1 + z1 * z1) / ((1.0 + alpha) - 2.0 * c * z1 + (1.0 - alpha) * z1 * z1);
        case 8:
            return minus / (minus + k * plus) * (minus * minus) / (minus * minus + k * minus * plus + k * k * plus * plus);
        case 9:
            return minus / (minus + k * plus);
        case 10:
            return k * plus / (minus + k * plus);
        default:
            return 1.0;
    }
}
} // namespace

TEST_P (TarnvelProHost, EqBandsSoundAsTheirTextbookFormsWithThePassbandsPolarity)
{
    // Noise as the sample: every frequency of the table is in the one-shot.
    const auto noiseFile = folders.getCommon().getChildFile ("noise.wav");
    {
        juce::Random random (3);
        juce::AudioBuffer<float> noise (2, 48000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (c, i, 0.3f * (random.nextFloat() - 0.5f));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (noiseFile.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (noise, 0, noise.getNumSamples()));
    }

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    struct BandSpec
    {
        int type;
        double hz, gainValue;
        bool linear;
    };

    // The peak and the notch of the cookbook, the odd-order high passes and the one-pole low pass.
    // Minimum phase only: a host rendering faster than real time on a loaded machine can outrun the
    // linear-phase workers, whose late frames are dropped; the EQ's own tests wait for them.
    const BandSpec bands[] = { { 0, 1000, 0.6, false }, { 6, 3000, 0.3, false }, { 8, 80, 0.0, false }, { 9, 300, 0.0, false }, { 10, 4000, 0.0, false } };

    for (const double rate : { 48000.0, 96000.0 })
    {
        for (const int ratio : { 0, 2 })
        {
            const int factor = 1 << ratio;

            auto instanceWith = [&] (const juce::XmlElement& eq)
            {
                auto state = pluginXmlOf (saved);
                findElement (*state, "multioversampler")->setAttribute ("ratio", ratio);
                findElement (*state, "audiodataclient")->setAttribute ("path", noiseFile.getFullPathName());
                replaceEqElements (*state, eq);
                juce::MemoryBlock own;
                juce::AudioProcessor::copyXmlToBinary (*state, own);
                const auto crafted = withPluginState (saved, own);
                auto instance = createAnother();
                instance->setStateInformation (crafted.getData(), (int) crafted.getSize());
                return instance;
            };

            // The sample's one-shot and the longest band's response after it.
            const int length = (int) rate * 3;
            auto plain = instanceWith (*eqElementWith (-1, 0.0, 0.0, false));
            const auto x = renderOneShot (*plain, length, blockSize, rate);
            const int plainLatency = plain->getLatencySamples();

            for (const auto& spec : bands)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz x" + juce::String (factor) + ", type " + juce::String (spec.type) + (spec.linear ? " linear" : ""));

                // The band's effective Q, as an EQ of the same settings gives it, for the reference.
                EQScenes twin (false);
                twin.prepareForFrames (rate, factor, 2048);
                auto* band = twin.getScene().addBand (nullptr, spec.type, 0.5, spec.gainValue);
                band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (spec.hz), nullptr, {}, true);
                const double q = band->getEffectiveQ(), gainDb = band->getGainDb();

                auto delayed = instanceWith (*eqElementWith (spec.type, spec.hz, spec.gainValue, spec.linear));
                const auto y = renderOneShot (*delayed, length, blockSize, rate);
                const int delay = delayed->getLatencySamples() - plainLatency;
                EXPECT_EQ (delay > 0, spec.linear);

                double worstDb = 0.0, worstRadians = 0.0;

                // A linear-phase band's response is set on its transformer's bins: there, from the fourth bin on.
                const double bin = rate / (1 << 13);

                for (int i = 0; i < 100; ++i)
                {
                    double f = 30.0 * std::pow (15000.0 / 30.0, i / 99.0);

                    if (spec.linear)
                        f = juce::jmax (4.0, std::round (f / bin)) * bin;

                    const auto reference = referenceResponse (spec.type, spec.hz, gainDb, q, f, rate * factor);

                    if (std::abs (reference) < 0.01)
                        continue;

                    const auto expected = spec.linear ? std::abs (reference) * std::polar (1.0, -juce::MathConstants<double>::twoPi * f * delay / rate) : reference;
                    const auto measured = dftAt (y, f, rate) / dftAt (x, f, rate);
                    worstDb = juce::jmax (worstDb, std::abs (20.0 * std::log10 (std::abs (measured) / std::abs (expected))));
                    worstRadians = juce::jmax (worstRadians, std::abs (std::arg (measured / expected)));
                }

                EXPECT_LT (worstDb, 0.01);
                EXPECT_LT (worstRadians, 0.01);
            }
        }
    }
}

TEST_P (TarnvelProHost, ThePanelsZoomComesBackInAFreshInstance)
{
    const auto currentPresetOf = [] (juce::XmlElement& frameState)
    {
        auto* list = findElement (frameState, "presetlistbase");
        return list != nullptr ? list->getChildByName ("preset") : nullptr;
    };

    const auto saved = stateOf (*plugin);
    const auto state = pluginXmlOf (saved);
    ASSERT_NE (state, nullptr);
    auto* current = currentPresetOf (*state);
    ASSERT_NE (current, nullptr);
    auto* uiState = current->getChildByName ("uistate");
    ASSERT_NE (uiState, nullptr) << "the state carries the views' state";

    // The panel's zoom, as the panel leaves it when it closes.
    uiState->deleteAllChildElements();
    auto* panel = uiState->createNewChildElement ("state");
    panel->setAttribute ("id", "scratcher");
    auto* zoom = panel->createNewChildElement ("zoom");
    zoom->setAttribute ("xzoom", 3.0);
    zoom->setAttribute ("yzoom", 1.0);
    zoom->setAttribute ("xoff", 0.25);
    zoom->setAttribute ("yoff", 0.0);
    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (*state, own);
    const auto zoomed = withPluginState (saved, own);

    auto first = createAnother();
    ASSERT_NE (first, nullptr);
    first->setStateInformation (zoomed.getData(), (int) zoomed.getSize());
    const auto firstState = stateOf (*first);

    auto second = createAnother();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (firstState.getData(), (int) firstState.getSize());
    const auto restored = pluginXmlOf (stateOf (*second));
    ASSERT_NE (restored, nullptr);
    auto* restoredPreset = currentPresetOf (*restored);
    ASSERT_NE (restoredPreset, nullptr);
    auto* restoredUIState = restoredPreset->getChildByName ("uistate");
    ASSERT_NE (restoredUIState, nullptr);
    EXPECT_TRUE (restoredUIState->isEquivalentTo (uiState, false)) << restoredUIState->toString();
}

INSTANTIATE_TEST_SUITE_P (Formats, TarnvelProHost, ::testing::ValuesIn (hostedFormats), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

namespace
{
/** The frame's own state inside what a host stores: in VST3 the component's state of the host's
    "VST3PluginState" element, in LV2 a quoted string of the Turtle text; both JUCE base-64 text of
    the frame's binary XML, which the VST3 wrapper follows with private data of its own. */
struct FrameStateInHostState
{
    explicit FrameStateInHostState (const juce::MemoryBlock& hostState)
    {
        if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        {
            if (auto* component = outer->getChildByName ("IComponent"))
            {
                vst3 = std::move (outer);
                encoded = component->getAllSubText().trim();
            }
        }
        else
        {
            turtle = hostState.toString();

            for (int start = turtle.indexOfChar ('"'); start >= 0 && encoded.isEmpty(); start = turtle.indexOfChar (start + 1, '"'))
            {
                const auto end = turtle.indexOfChar (start + 1, '"');
                const auto literal = turtle.substring (start + 1, end);

                if (decode (literal) != nullptr)
                    encoded = literal;

                start = end;
            }
        }

        frame = decode (encoded);
    }

    /** The host's state with the frame's element as it is now. */
    juce::MemoryBlock toHostState() const
    {
        juce::MemoryBlock inner;
        juce::AudioProcessor::copyXmlToBinary (*frame, inner);
        inner.append (trailer.getData(), trailer.getSize());
        const auto reencoded = inner.toBase64Encoding();
        juce::MemoryBlock result;

        if (vst3 != nullptr)
        {
            juce::XmlElement outer (*vst3);
            auto* component = outer.getChildByName ("IComponent");
            component->deleteAllTextElements();
            component->addTextElement (reencoded);
            juce::AudioProcessor::copyXmlToBinary (outer, result);
        }
        else
        {
            const auto text = turtle.replace (encoded, reencoded);
            result.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

        return result;
    }

    std::unique_ptr<juce::XmlElement> frame;

private:
    std::unique_ptr<juce::XmlElement> decode (const juce::String& text)
    {
        juce::MemoryBlock block;

        if (text.isEmpty() || ! block.fromBase64Encoding (text) || block.getSize() < 9)
            return nullptr;

        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (xml != nullptr)
        {
            const auto used = 9 + (size_t) static_cast<const juce::uint32*> (block.getData())[1];
            trailer = juce::MemoryBlock (static_cast<const char*> (block.getData()) + used, block.getSize() - juce::jmin (used, block.getSize()));
        }

        return xml;
    }

    std::unique_ptr<juce::XmlElement> vst3;
    juce::String turtle, encoded;
    juce::MemoryBlock trailer;
};

/** Whether the screen shows the colour at the point, within a step or two of rounding. */
bool screenShows (juce::Point<int> point, juce::Colour colour)
{
    const auto pixel = vrakt::test::captureScreen ({ point.x, point.y, 1, 1 }).getPixelAt (0, 0);
    return std::abs (pixel.getRed() - colour.getRed()) <= 3 && std::abs (pixel.getGreen() - colour.getGreen()) <= 3
           && std::abs (pixel.getBlue() - colour.getBlue()) <= 3;
}

const juce::Colour darkEditor (41, 40, 40);

// The browser's width at the left of the instrument's editor: five file-type switches of 48, and 100.
constexpr int browserWidth = 340;
} // namespace

namespace
{
/** What LV2 hosts show as the version: the bundle's minor and micro version, "minor.micro" (JUCE's
    LV2 hosting leaves the description's version empty). */
juce::String lv2VersionIn (const juce::File& bundle)
{
    const auto data = bundle.getChildFile ("dsp.ttl").loadFileAsString();
    const auto number = [&] (const char* property)
    { return data.fromFirstOccurrenceOf (property, false, false).trim().upToFirstOccurrenceOf (" ", false, false); };

    return number ("lv2:minorVersion") + "." + number ("lv2:microVersion");
}
} // namespace

// One version, the build's, is what the host shows and what a state records.
TEST_P (PluginHost, ShowsTheVersionItsStatesRecord)
{
    const juce::String version (TARNVELPRO_VERSION);
    EXPECT_EQ (juce::String (GetParam().name) == "LV2" ? lv2VersionIn (lv2Bundle()) : description.version, version);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    const FrameStateInHostState inHost (state);
    ASSERT_NE (inHost.frame, nullptr);
    EXPECT_EQ ((float) inHost.frame->getDoubleAttribute ("version"), version.getFloatValue());
}

// A state an earlier build wrote, with an earlier "version", is applied as a state of this one.
TEST_P (TarnvelProHost, AStateOfAnEarlierVersionStillLoads)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    FrameStateInHostState earlier (saved);
    ASSERT_NE (earlier.frame, nullptr);
    earlier.frame->setAttribute ("version", "1");
    const auto crafted = earlier.toHostState();

    ASSERT_TRUE (defaultFile.deleteFile());
    auto other = createAnother();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (crafted.getData(), (int) crafted.getSize());

    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (vrakt::test::withoutViewIds (*pluginXmlOf (restored)), vrakt::test::withoutViewIds (*pluginXmlOf (saved)));
    EXPECT_GT (scratch (*other, 200).peak, 0.05f);
}

// Run against an install whose common maker folder TARNVELPRO_INSTALLED_COMMON_DIR names, with no
// VRAKT_* variable set: a factory "init.xml" put beside the installed shared data is what a fresh
// instance reads as its last file, so the install's folder is the one the plug-in reads. The preset
// is removed again, leaving the folder as the install made it.
TEST_P (PluginHost, ReadsAFactoryPresetFromTheCommonFolderItWasInstalledInto)
{
    const auto common = installedFolder ("TARNVELPRO_INSTALLED_COMMON_DIR");

    if (common == juce::File())
        GTEST_SKIP() << "TARNVELPRO_INSTALLED_COMMON_DIR names no installed common folder";

    for (auto* variable : { "VRAKT_COMMON_DIR", "VRAKT_USER_DIR" })
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable (variable, {}).isEmpty()) << variable << " is set";

    ASSERT_TRUE (common.getChildFile ("TarnvelPro/translation.json").existsAsFile()) << "no shared data in " << common.getFullPathName();

    const auto presets = common.getChildFile ("TarnvelPro/presets");
    const auto init = presets.getChildFile ("init.xml");
    const bool presetsWereThere = presets.isDirectory();
    ASSERT_FALSE (init.exists());

    juce::XmlElement preset ("preset");
    preset.setAttribute ("type", "TarnvelPro");
    preset.setAttribute ("presetName", "factory");
    ASSERT_TRUE (presets.createDirectory() && preset.writeTo (init));

    juce::String error;
    auto fresh = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
    juce::MemoryBlock state;

    if (fresh != nullptr)
        fresh->getStateInformation (state);

    fresh.reset();
    init.deleteFile();

    if (! presetsWereThere)
        presets.deleteRecursively();

    ASSERT_TRUE (state.getSize() > 0) << error;
    const FrameStateInHostState inHost (state);
    ASSERT_NE (inHost.frame, nullptr);
    const auto* list = inHost.frame->getChildByName ("presetlistbase");
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getStringAttribute ("lastfile"), init.getFullPathName());
}

TEST_P (TarnvelProHost, OpensTheFramesOwnEditorAtTheStoredSizeAndKeepsItAfterClosing)
{
    vrakt::test::ignoreXErrors();

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    FrameStateInHostState state (saved);
    ASSERT_NE (state.frame, nullptr) << "the frame's element is found in the host's state";
    state.frame->setAttribute ("guiw", 1100);
    state.frame->setAttribute ("guih", 720);
    const auto sized = state.toHostState();
    plugin->setStateInformation (sized.getData(), (int) sized.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool shown = false;

    // The plug-in paints in its own window inside the host's: wait until the screen shows it. The test
    // host's LV2 embedding, under Xvfb with no window manager, now and then never maps the plug-in's
    // window at all (the screen stays black everywhere); the editor is then opened again, as a user would.
    for (int attempt = 0; attempt < 3 && ! shown; ++attempt)
    {
        closeEditor (editor);
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1100);
        EXPECT_EQ (editor->getHeight(), 720);

        // Visible before it goes on the desktop, as a host's window shows it: the LV2 host's editor takes
        // the plug-in's view in only when it is showing as its hierarchy changes.
        editor->setTopLeftPosition (20, 20);
        editor->setVisible (true);
        editor->addToDesktop (0);

        // Right of the browser, below the scratch panel and its sample's bands: the EQ's dark ground.
        const auto inside = editor->getScreenPosition() + juce::Point<int> (browserWidth + 100, editor->getHeight() - 100);
        shown = vrakt::test::pumpMessagesUntil ([&] { return screenShows (inside, darkEditor); }, 8000);
    }

    EXPECT_TRUE (shown) << "the dark editor is on the screen";
    const auto shot = vrakt::test::captureScreen (editor->getScreenBounds());
    const auto shotFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (juce::String ("editor-") + GetParam().name + ".png");
    shotFile.deleteFile();
    if (auto stream = shotFile.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (shot, *stream);
    EXPECT_TRUE (screenShows (editor->getScreenPosition() + juce::Point<int> (editor->getWidth() - 100, editor->getHeight() - 100), darkEditor));

    // Blocks rendered while the editor is open allocate no more than the wrapper does by itself.
    const auto wrapperOnly = scratch (*plugin, 50, true);
    const auto rendered = scratch (*plugin, 50);
    EXPECT_EQ (rendered.allocations, wrapperOnly.allocations);
    EXPECT_GT (rendered.peak, 0.05f);

    closeEditor (editor);

    juce::MemoryBlock afterClosing;
    plugin->getStateInformation (afterClosing);
    FrameStateInHostState closed (afterClosing);
    ASSERT_NE (closed.frame, nullptr);
    EXPECT_EQ (closed.frame->getIntAttribute ("guiw"), 1100);
    EXPECT_EQ (closed.frame->getIntAttribute ("guih"), 720);
}

// The browser's search of a large catalogue streams its rows while the editor opens and closes
// again and again, as a user clicks the host's window open and shut.
TEST_P (TarnvelProHost, ItsEditorOpensAndClosesAgainAndAgainWhileALargeCatalogueStreamsItsRows)
{
    vrakt::test::ignoreXErrors();
    vrakt::test::ScriptedDialogService dialogs;
    juce::File catalogue;
    {
        Ostrima made;
        vrakt::test::settle (made);
        catalogue = made.getDatabase()->getFile();
    }
    vrakt::test::sqliteTool (catalogue, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) "
                                        "INSERT INTO data (name, path, type, date) SELECT 'take' || x || '.wav', '/nowhere/take' || x || '.wav', 'WAV file', current_timestamp FROM n;");
    ASSERT_EQ (vrakt::test::sqliteTool (catalogue, "SELECT count(*) FROM data;").trim(), "10000");

    auto large = createAnother();
    ASSERT_NE (large, nullptr);

    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (large->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        editor->setTopLeftPosition (20, 20);
        editor->setVisible (true);
        editor->addToDesktop (0);

        // Closed after a different number of messages each time: early in the search and later.
        for (int i = 0; i < 1 + 3 * round; ++i)
            vrakt::test::pumpPendingMessages();

        EXPECT_TRUE (scratch (*large, 10).finite) << round;
        closeEditor (editor);
    }

    large.reset();
    EXPECT_EQ (vrakt::test::sqliteTool (catalogue, "PRAGMA integrity_check;").trim(), "ok");
    EXPECT_EQ (vrakt::test::sqliteTool (catalogue, "SELECT count(*) FROM data;").trim(), "10000");
}

// No help or translation text lies in the common maker folder: a fresh instance's empty wave still
// says in words what to do, from the texts its bundle carries (a missing one would read
// "!! WaveView.empty !!", a third as wide).
TEST_P (TarnvelProHost, AFreshInstancesEmptyWaveSaysWhatToDoFromTheTextsItsBundleCarries)
{
    vrakt::test::ignoreXErrors();
    ASSERT_FALSE (folders.getCommon().getChildFile ("TarnvelPro/translation.json").exists());
    ASSERT_TRUE (defaultFile.deleteFile());
    auto fresh = createAnother();
    ASSERT_NE (fresh, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool shown = false;

    for (int attempt = 0; attempt < 3 && ! shown; ++attempt)
    {
        closeEditor (editor);
        editor.reset (fresh->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (20, 20);
        editor->setVisible (true);
        editor->addToDesktop (0);
        const auto inside = editor->getScreenPosition() + juce::Point<int> (browserWidth + 100, 100);
        shown = vrakt::test::pumpMessagesUntil ([&] { return screenShows (inside, darkEditor); }, 8000);
    }

    ASSERT_TRUE (shown) << "the dark editor is on the screen";
    vrakt::test::pumpPendingMessages();
    const auto shot = vrakt::test::captureScreen (editor->getScreenBounds());
    const auto shotFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (juce::String ("empty-editor-") + GetParam().name + ".png");
    shotFile.deleteFile();
    if (auto stream = shotFile.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (shot, *stream);

    // The white text across the middle of the wave, in the upper half of the column right of the
    // browser.
    int left = shot.getWidth(), right = -1;

    for (int y = shot.getHeight() * 10 / 100; y < shot.getHeight() * 45 / 100; ++y)
    {
        for (int x = browserWidth + 4; x < shot.getWidth(); ++x)
        {
            const auto pixel = shot.getPixelAt (x, y);

            if (pixel.getRed() > 200 && pixel.getGreen() > 200 && pixel.getBlue() > 200)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        }
    }

    EXPECT_GT (right - left, 250) << "the hint's text spans " << (right - left) << " pixels";
    closeEditor (editor);
}

namespace
{
/** What the X server holds as top-level windows titled so (the plug-in's own JUCE makes its windows
    on the same display, out of this program's reach). */
juce::Array<::Window> windowsTitled (Display* display, const juce::String& title)
{
    juce::Array<::Window> found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (display == nullptr || XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        XTextProperty name {};

        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            if (juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems) == title)
                found.add (children[i]);

            XFree (name.value);
        }
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

int countWindowsTitled (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);
    const auto count = windowsTitled (display, title).size();

    if (display != nullptr)
        XCloseDisplay (display);

    return count;
}

/** Closes them as a window manager's close button would. */
void closeWindowsTitled (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    for (auto window : windowsTitled (display, title))
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSendEvent (display, window, False, NoEventMask, &event);
    }

    if (display != nullptr)
        XCloseDisplay (display);
}

/** The host's state with every tagging node of the plug-in's naming the catalogue. */
juce::MemoryBlock namingCatalogue (const juce::MemoryBlock& hostState, const juce::String& catalogue)
{
    FrameStateInHostState state (hostState);

    if (state.frame == nullptr)
        return {};

    std::function<void (juce::XmlElement&)> edit = [&] (juce::XmlElement& e)
    {
        if (e.hasTagName ("ostrimanode"))
            e.setAttribute ("database", catalogue);

        for (auto* child : e.getChildIterator())
            edit (*child);
    };

    edit (*state.frame);
    return state.toHostState();
}

/** The host's call made on a thread of the host's own while the host's message loop runs on (JUCE's
    VST3 host takes its message-manager lock around the call): how long it takes, and the windows
    titled so at the moment it returns, seen from that thread. */
struct HostCallSeen
{
    double ms = -1.0;
    int windowsAtReturn = -1;
};

HostCallSeen setStateOnAHostThread (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state, const juce::String& title)
{
    HostCallSeen seen;
    std::atomic<bool> returned { false };
    std::thread host ([&]
                      {
                          const auto start = juce::Time::getMillisecondCounterHiRes();
                          instance.setStateInformation (state.getData(), (int) state.getSize());
                          seen.ms = juce::Time::getMillisecondCounterHiRes() - start;
                          seen.windowsAtReturn = countWindowsTitled (title);
                          returned = true; });
    vrakt::test::pumpMessagesUntil ([&]
                                    { return returned.load(); },
                                    10000);
    host.join();
    return seen;
}

constexpr double allowedExtraMs = 50.0;
} // namespace

// A host restores a project on a thread of its own: what the state has to tell reaches the user
// from the plug-in's message loop afterwards, and the host's call neither waits for it nor makes a
// window (a waiting call took some 100 ms and left the window made from the host's call).
TEST_P (TarnvelProHost, AStateNamingAMissingCatalogueReadOnAHostThreadReturnsAtOnceAndTellsTheUserAfterwards)
{
    vrakt::test::ignoreXErrors();
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto missing = namingCatalogue (saved, folders.getUser().getChildFile ("gone.db").getFullPathName());
    ASSERT_GT (missing.getSize(), 0u);

    // What earlier instances had to tell is shown, and closed, first.
    const auto closeAll = []
    {
        closeWindowsTitled ("Ostrima");
        return countWindowsTitled ("Ostrima") == 0;
    };
    const auto settled = juce::Time::getMillisecondCounter() + 500;
    vrakt::test::pumpMessagesUntil ([&]
                                    { return closeAll() && juce::Time::getMillisecondCounter() > settled; },
                                    5000);
    ASSERT_EQ (countWindowsTitled ("Ostrima"), 0);

    // The same read with nothing to tell, a few times: what the call takes anyway on this machine.
    auto plain = std::numeric_limits<double>::max();

    for (int i = 0; i < 3; ++i)
        plain = std::min (plain, setStateOnAHostThread (*plugin, saved, "Ostrima").ms);

    const auto telling = setStateOnAHostThread (*plugin, missing, "Ostrima");
    EXPECT_LT (telling.ms, plain + allowedExtraMs) << "the read with nothing to tell took " << plain << " ms";
    EXPECT_EQ (telling.windowsAtReturn, 0) << "no window made during the host's call";

    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([]
                                                 { return countWindowsTitled ("Ostrima") == 1; },
                                                 5000))
        << "the message is shown afterwards";

    // Asked again while it stays: a request that comes before the window takes it is lost.
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil (closeAll, 5000));
    EXPECT_FALSE (folders.getUser().getChildFile ("gone.db").exists());
}

// A render server or a host's scan process has no display at all: the same read, here as a host
// call on the plug-in's message thread's behalf, logs what it would have shown and shows nothing.
// Run by the test below in a child process without DISPLAY.
TEST_P (TarnvelProHost, HeadlessChildReadsAStateNamingAMissingCatalogue)
{
    if (! vrakt::test::isHeadlessChild())
        GTEST_SKIP() << "only run as the child of the test below";

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto missing = namingCatalogue (saved, folders.getUser().getChildFile ("gone.db").getFullPathName());
    ASSERT_GT (missing.getSize(), 0u);

    auto plain = std::numeric_limits<double>::max();

    for (int i = 0; i < 3; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        plain = std::min (plain, juce::Time::getMillisecondCounterHiRes() - start);
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    plugin->setStateInformation (missing.getData(), (int) missing.getSize());
    const auto telling = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (telling, plain + allowedExtraMs) << "the read with nothing to tell took " << plain << " ms";
    std::cerr << "state read returned" << std::endl;

    // The plug-in's message loop runs on: give it time to deliver, then go on as a host would.
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    vrakt::test::pumpMessagesUntil ([until]
                                    { return juce::Time::getMillisecondCounter() > until; },
                                    3000);
    EXPECT_GT (scratch (*plugin, 10).peak, 0.05f);
    std::cerr << "child done" << std::endl;
}

TEST_P (TarnvelProHost, WithNoDisplayAStateNamingAMissingCatalogueIsLoggedAfterTheCallAndNothingCrashes)
{
    if (vrakt::test::isHeadlessChild())
        GTEST_SKIP() << "the parent's part";

    const auto child = vrakt::test::runHeadlessChild (juce::String ("Formats/TarnvelProHost.HeadlessChildReadsAStateNamingAMissingCatalogue/") + GetParam().name);
    const auto& output = child.output;
    ASSERT_TRUE (child.finished) << output;
    EXPECT_EQ (child.exitCode, 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;

    const auto returned = output.indexOf ("state read returned");
    const auto logged = output.indexOf ("not shown, no display: Ostrima: The tag catalogue ");
    ASSERT_GE (returned, 0) << output;
    EXPECT_GT (logged, returned) << "logged afterwards, from the message loop:\n"
                                 << output;
    EXPECT_GT (output.indexOf ("child done"), logged) << output;
}
