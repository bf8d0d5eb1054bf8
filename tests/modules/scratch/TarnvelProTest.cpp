#include "modules/scratch/TarnvelPro.h"

#include "ScratchTestSupport.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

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
    EXPECT_EQ (tags, juce::StringArray ({ "scratcherscratcher", "multioversampler", "eqscenes" }));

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
