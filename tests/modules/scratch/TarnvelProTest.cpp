#include "modules/scratch/TarnvelPro.h"
#include "modules/tagging/TaggedItem.h"

#include "ScratchTestSupport.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "support/AllocationCounter.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"
#include "support/Watchdog.h"
#include "framework/model/VraktHistory.h"

#include <gtest/gtest.h>

namespace
{
class TarnvelProTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();
        sampleFile = folders->getCommon().getChildFile ("tone.wav");
        const auto tone = scratchtest::makeBuffer (2, 44100, [] (int c, int i)
                                                   { return (c + 1) * 0.25 * std::sin (0.05 * i); });
        ASSERT_TRUE (scratchtest::writeWav (sampleFile, tone, 44100.0));
    }

    void TearDown() override
    {
        MessageLoopTest::TearDown();
        folders.reset();
    }

    /** A frame with the product inside, as the plug-in factory makes it. */
    static std::unique_ptr<VraktStudioFrame> makeInstance()
    {
        auto frame = std::make_unique<VraktStudioFrame>();
        new TarnvelPro (frame.get());
        return frame;
    }

    static TarnvelPro& productOf (VraktStudioFrame& frame) { return *dynamic_cast<TarnvelPro*> (frame.getProduct()); }
    static Scratcher& scratcherOf (VraktStudioFrame& frame) { return productOf (frame).getModule()->getScratcher(); }
    static MultiOverSampler& overSamplerOf (VraktStudioFrame& frame) { return productOf (frame).getModule()->getOverSampler(); }

    /** Settings a user would change, and the sample. */
    void changeSettings (VraktStudioFrame& frame)
    {
        auto& s = scratcherOf (frame);
        ASSERT_TRUE (s.sample.setFile (sampleFile, true, true));
        s.time.setValue (0.25, nullptr, {}, true);
        s.tune.setValue (-5.0, nullptr, {}, true);
        s.controllers.needle.setNumber (16);
        s.needleMarker.setPosition (true, 0.5);
        overSamplerOf (frame).ratio.setValue (2, nullptr, {}, true);
    }

    void expectChangedSettings (VraktStudioFrame& frame)
    {
        auto& s = scratcherOf (frame);
        EXPECT_EQ (s.sample.getFile(), sampleFile);
        EXPECT_TRUE (s.getSampleData().isPlayable());
        EXPECT_DOUBLE_EQ (s.time.getValue(), 0.25);
        EXPECT_DOUBLE_EQ (s.tune.getValue(), -5.0);
        EXPECT_EQ (s.controllers.needle.getNumber(), 16);
        EXPECT_DOUBLE_EQ (s.needleMarker.getPosition(), 0.5);
        EXPECT_EQ (overSamplerOf (frame).getRatioIndex(), 2);
    }

    std::unique_ptr<vrakt::test::TempMakerFolders> folders;
    juce::File sampleFile;
};

/** The loudest sample of blocks with the gate down and the needle swept by its controller. */
float scratchPeak (VraktStudioFrame& frame, int controller, int numBlocks = 200)
{
    constexpr int blockSize = 256;
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        midi.clear();

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

        for (int i = 0; i < blockSize; i += 64)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, (block * 4 + i / 64) % 128), i);

        buffer.clear();
        frame.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    frame.releaseResources();
    return peak;
}

/** Text whose elements nest a hundred thousand deep, about 1 MB of it. */
juce::String deeplyNested()
{
    return juce::String::repeatedString ("<preset>", 100000) + juce::String::repeatedString ("</preset>", 100000);
}

/** A state in the form hosts hand it back: the layout copyXmlToBinary writes, around any text. */
juce::MemoryBlock stateOfText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

int countElements (const juce::XmlElement& root, const juce::String& tag)
{
    int count = root.hasTagName (tag) ? 1 : 0;

    for (auto* child : root.getChildIterator())
        count += countElements (*child, tag);

    return count;
}
} // namespace

TEST_F (TarnvelProTest, TheFactoryFramePlaysTheExtendedNode)
{
    auto frame = makeInstance();
    auto& product = productOf (*frame);

    auto* node = product.getExtendedModule();
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (product.getModule(), node);
    EXPECT_EQ (product.getName(), "TarnvelPro");
    EXPECT_EQ (frame->getAudioOutputPort(), &node->getAudioOutput());
    EXPECT_EQ (frame->getMidiInputPort(), &node->getMidiInput());
    EXPECT_EQ (frame->getRoutingWeb().getRoot(), node);

    const auto expected = TarnvelPro::getEditorSizeFor (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    EXPECT_EQ (frame->getEditorWidth(), expected.getWidth());
    EXPECT_EQ (frame->getEditorHeight(), expected.getHeight());
}

TEST_F (TarnvelProTest, EditorTakesThreeQuartersOfTheDisplayOrTheFallbackWithoutOne)
{
    EXPECT_EQ (TarnvelPro::getEditorSizeFor (nullptr), juce::Rectangle<int> (900, 556));

    juce::Displays::Display display;
    display.userArea = { 0, 23, 1440, 877 };
    EXPECT_EQ (TarnvelPro::getEditorSizeFor (&display), juce::Rectangle<int> (1080, 657));
}

TEST_F (TarnvelProTest, TheStateHoldsTheProductElementAndRestoresAnotherInstance)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    const auto state = frame->createStateXml();

    ASSERT_EQ (countElements (*state, "tarnvel"), 1);
    const auto* own = state->getChildByName ("tarnvel");
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->getStringAttribute ("type"), "tarnvel");
    EXPECT_EQ (own->getFirstChildElement()->getTagName(), "scratcherscratcher");
    EXPECT_EQ (own->getChildElement (1)->getTagName(), "multioversampler");

    auto other = makeInstance();
    other->setStateFromXml (*state);
    expectChangedSettings (*other);

    // Written again, the restored state is the saved one.
    EXPECT_EQ (other->createStateXml()->toString(), state->toString());
}

TEST_F (TarnvelProTest, PresetsHoldTheNodeOnly)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    const auto preset = productOf (*frame).createPreset (nullptr, 1);

    EXPECT_EQ (preset->getStringAttribute ("type"), "TarnvelPro");
    juce::StringArray tags;
    for (auto* child : preset->getChildIterator())
        tags.add (child->getTagName());
    EXPECT_EQ (tags, juce::StringArray ({ "scratcherscratcher", "multioversampler", "ostrimanode" }));

    auto other = makeInstance();
    productOf (*other).loadPreset (nullptr, *preset, nullptr, 0);
    expectChangedSettings (*other);
}

TEST_F (TarnvelProTest, ANewInstanceStartsFromTheSavedDefault)
{
    {
        auto frame = makeInstance();
        changeSettings (*frame);
        ASSERT_TRUE (productOf (*frame).saveAsDefault());
    }

    const auto saved = juce::parseXML (productOf (*makeInstance()).getDefaultFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_NE (saved->getChildByName ("tarnvel"), nullptr);

    auto frame = makeInstance();
    expectChangedSettings (*frame);
    EXPECT_EQ (frame->getLatencySamples(), 48);
}

TEST_F (TarnvelProTest, TheHostIsToldTheWholeLatencyWheneverTheOversamplingChanges)
{
    auto frame = makeInstance();
    frame->prepareToPlay (48000.0, 256);
    auto& overSampler = overSamplerOf (*frame);
    EXPECT_EQ (frame->getLatencySamples(), 0);

    overSampler.ratio.setValue (1, nullptr, {}, true);
    EXPECT_EQ (frame->getLatencySamples(), 48);

    overSampler.type.setValue (MultiOverSampler::polyphase, nullptr, {}, true);
    EXPECT_EQ (frame->getLatencySamples(), 0);

    overSampler.type.setValue (MultiOverSampler::linearphase, nullptr, {}, true);
    EXPECT_EQ (frame->getLatencySamples(), 48);

    overSampler.ratio.setValue (0, nullptr, {}, true);
    EXPECT_EQ (frame->getLatencySamples(), 0);
}

TEST_F (TarnvelProTest, TheFrameRendersAScratchFromMidiWithoutAllocating)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    constexpr int blockSize = 256;
    frame->setRateAndBufferSizeDetails (48000.0, blockSize);
    frame->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::size_t allocations = 0;
    float peak = 0.0f;

    for (int block = 0; block < 400; ++block)
    {
        midi.clear();

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

        for (int i = 0; i < blockSize; i += 64)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 4 + i / 64) % 128), i);

        buffer.clear();
        {
            const vrakt::test::ScopedAllocationCounter counter;
            frame->processBlock (buffer, midi);
            allocations += counter.getCount();
        }

        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    EXPECT_GT (peak, 0.05f);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (TarnvelProTest, DeeplyNestedHostStatesAreRefusedAndTheInstanceKeepsItsState)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    juce::MemoryBlock saved;
    frame->getStateInformation (saved);
    const auto deep = stateOfText (deeplyNested());

    struct Case
    {
        const char* name;
        size_t stackBytes;
    };

    // Hosts load states on threads of their own, some with small stacks.
    for (const auto& c : { Case { "on the test's thread", 0 }, Case { "on a thread with a 256 KB stack", 256 * 1024 } })
    {
        vrakt::test::CapturingLogger logger;
        vrakt::test::runOnThread (
            juce::String ("a deep state ") + c.name, [&]
            { frame->setStateInformation (deep.getData(), (int) deep.getSize()); },
            c.stackBytes);

        EXPECT_TRUE (logger.contains ("deeper")) << c.name << ": " << logger.lines.joinIntoString ("\n");
        juce::MemoryBlock after;
        frame->getStateInformation (after);
        EXPECT_EQ (after, saved) << c.name;
    }

    expectChangedSettings (*frame);
    EXPECT_GT (scratchPeak (*frame, 16), 0.05f);

    // A real state still comes in through the same guarded path.
    auto other = makeInstance();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    expectChangedSettings (*other);
    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (restored, saved);
}

TEST_F (TarnvelProTest, DeeplyNestedDefaultAndConfigFilesAreRefusedAndTheInstanceStartsFromNothing)
{
    const auto defaultFile = productOf (*makeInstance()).getDefaultFile();
    const auto configFile = folders->getCommon().getChildFile ("config.xml");

    for (const auto& file : { defaultFile, configFile })
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (deeplyNested())) << file.getFullPathName();
        vrakt::test::CapturingLogger logger;
        std::unique_ptr<VraktStudioFrame> frame;
        vrakt::test::runOnThread (
            "an instance over a deep " + file.getFileName(), [&]
            { frame = makeInstance(); },
            256 * 1024);

        ASSERT_NE (frame, nullptr);
        EXPECT_TRUE (logger.contains (file.getFileName() + " is not read")) << logger.lines.joinIntoString ("\n");
        EXPECT_TRUE (logger.contains ("deeper")) << logger.lines.joinIntoString ("\n");
        EXPECT_EQ (productOf (*frame).getConfig(), nullptr);
        EXPECT_TRUE (productOf (*frame).isOpenGLOffered());
        EXPECT_EQ (scratcherOf (*frame).sample.getFile(), juce::File());

        EXPECT_EQ (scratcherOf (*frame).controllers.needle.getNumber(), 1);
        EXPECT_EQ (overSamplerOf (*frame).getRatioIndex(), 0);
        EXPECT_EQ (scratchPeak (*frame, 1, 20), 0.0f);

        juce::MemoryBlock state, restored;
        frame->getStateInformation (state);
        auto copy = makeInstance();
        copy->setStateInformation (state.getData(), (int) state.getSize());
        copy->getStateInformation (restored);
        EXPECT_EQ (restored, state) << file.getFileName();

        // It takes a real state as any instance does.
        auto source = makeInstance();
        changeSettings (*source);
        juce::MemoryBlock saved;
        source->getStateInformation (saved);
        frame->setStateInformation (saved.getData(), (int) saved.getSize());
        expectChangedSettings (*frame);
        EXPECT_GT (scratchPeak (*frame, 16), 0.05f);

        ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (TarnvelProTest, APreviewSoundsAtTheInstrumentsOutputInPlaceOfTheHostsInputWithoutAllocating)
{
    auto frame = makeInstance();
    auto& node = productOf (*frame).getExtendedModule()->getOstrima();
    constexpr int blockSize = 256;
    frame->setRateAndBufferSizeDetails (48000.0, blockSize);
    frame->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    const auto render = [&]
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.3f, blockSize);

        const vrakt::test::ScopedAllocationCounter counter;
        frame->processBlock (buffer, midi);
        allocations += counter.getCount();
        return buffer.getMagnitude (0, blockSize);
    };

    // No voice: the host's input never comes through.
    EXPECT_EQ (render(), 0.0f);

    const auto tone = folders->getCommon().getChildFile ("k.wav");
    ASSERT_TRUE (scratchtest::writeWav (tone, scratchtest::makeBuffer (2, 88200, [] (int, int i)
                                                                       { return 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 44100.0); }),
                                        44100.0));
    ASSERT_TRUE (node.addFiles ({ tone.getFullPathName() }, {}));
    TaggedItem item (&node, tone);
    ASSERT_TRUE (item.storeToDatabase());
    ASSERT_GT (item.getId(), 0);
    TaggedItem (&node, item.getId(), {}, -1.0).openWithHandler();
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return render() > 0.0f; }));

    std::vector<double> left;
    for (int block = 0; block < 100; ++block)
    {
        render();
        for (int i = 0; i < blockSize; ++i)
            left.push_back (buffer.getSample (0, i));
    }

    EXPECT_NEAR (scratchtest::measureFrequency (left, 48000.0), 1000.0, 2.0);
    EXPECT_NEAR (scratchtest::toneLevel (left, 48000.0, 1000.0), 0.5 * 0.501, 0.01);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (TarnvelProTest, AnUndoableReadLeavesTheTaggingNodeAsItWas)
{
    auto frame = makeInstance();
    auto* module = productOf (*frame).getExtendedModule();
    auto& node = module->getOstrima();

    juce::XmlElement element ("tarnvel");
    module->writeAttributes (element, 0);
    auto* own = element.getChildByName ("ostrimanode");
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (element.getChildElement (element.getNumChildElements() - 1), own);
    own->setAttribute ("id", juce::Uuid().toString());
    for (auto* parameter : own->getChildWithTagNameIterator ("parameter"))
        if (parameter->getStringAttribute ("name") == "rows")
            parameter->setAttribute ("value", 9.0);

    const auto id = node.getId();
    VraktHistory history;
    module->readAttributes (element, 0, &history);
    EXPECT_EQ (node.getId(), id);
    EXPECT_DOUBLE_EQ (node.getGrid().getRows().getValue(), 15.0);

    module->readAttributes (element, 0, nullptr);
    EXPECT_EQ (node.getId().toString(), own->getStringAttribute ("id"));
    EXPECT_DOUBLE_EQ (node.getGrid().getRows().getValue(), 9.0);
}
