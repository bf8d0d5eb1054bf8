/*
 * Renders the tagging node block by block, as an audio graph would, and checks what its output
 * port holds while files are previewed. A preview goes from a tagged item to the handler of its
 * file type, which is the node's player, and the player's voice is then mixed into the port by
 * processBlock(). The node must know its sample rate from prepareToPlay() before a file can play,
 * and messages must be pumped until the voice sounds. The other tests follow the node's saved
 * state and the way from a catalogued row to a playing voice.
 */
#include "TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "modules/tagging/OstrimaNode.h"
#include "modules/tagging/TaggedItem.h"
#include "support/AllocationCounter.h"

#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
constexpr double deviceRate = 48000.0;
constexpr int block = 256;

/** A stereo 1 kHz sine at 44.1 kHz with the given peak. */
juce::File writeTone (const juce::File& file, float peak, double seconds = 2.0)
{
    // This is not the device rate, so the pitch check needs the player to convert: unconverted,
    // 1000 Hz would come out at 1000 * 48000 / 44100, about 1088 Hz.
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> samples (2, (int) (seconds * rate));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample (c, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));

    // An output stream on an existing JUCE file appends to it, so an old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    EXPECT_NE (writer, nullptr);
    // The writer owns the stream once it is created; without the release both would delete it. The
    // WAV header is completed when the writer is destroyed at the end of this function.
    stream.release();
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    return file;
}

class OstrimaNodeTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        node.reserveBlockSize (block);
    }

    /** One block as the graph renders it, the port's channels first filled with junk. */
    float renderBlock (std::size_t* allocations = nullptr)
    {
        node.prepareBlock (block);
        auto& port = node.getAudioOutput().getBuffer();

        for (int c = 0; c < 2; ++c)
        {
            // Silence reads as 0 only if the node overwrites this: an untouched left channel would
            // give a peak of 0.75.
            juce::FloatVectorOperations::fill (port.getChannel (c).data, 0.75f, block);
            // Zeroed so that the checks after the render show that this very block fed both
            // channels.
            port.getChannel (c).feedCount = 0;
        }

        {
            // The counter's scope holds processBlock() alone, so allocations made by the
            // preparation or the checks are not charged to the audio path.
            const ScopedAllocationCounter counter;
            node.processBlock();

            if (allocations != nullptr)
                *allocations += counter.getCount();
        }

        EXPECT_GT (port.getChannel (0).feedCount, 0);
        EXPECT_GT (port.getChannel (1).feedCount, 0);
        // Takes the highest sample on the left and the lowest on the right, negated, which tells a
        // sine from silence at little cost.
        return juce::jmax (juce::FloatVectorOperations::findMaximum (port.getChannel (0).data, block),
                           -juce::FloatVectorOperations::findMinimum (port.getChannel (1).data, block));
    }

    void preview (const juce::File& file)
    {
        auto* type = node.getFileType ("WAV file");
        ASSERT_NE (type, nullptr);
        ASSERT_EQ (type->getHandler(), &node.getPlayer());

        SimpleTaggedItem item (file.getFullPathName(), "WAV file", file.getFileName());
        // Accept comes before handle, the order a drop or a click goes through; the handler is
        // asked first whether it can play the item at all.
        ASSERT_TRUE (type->getHandler()->acceptsTaggedItem (&item));
        type->getHandler()->handleTaggedItem (&item);
    }

    OstrimaNode node;
};
} // namespace

TEST_F (OstrimaNodeTest, ThePortHoldsExactlyThePreviewVoicesAtTheVolume)
{
    EXPECT_EQ (node.getName(), "Ostrima");
    ASSERT_EQ (node.getAudioOutputs().size(), 1);
    EXPECT_EQ (node.getAudioOutputs()[0], &node.getAudioOutput());
    EXPECT_EQ (node.getAudioOutput().getBuffer().getNumChannels(), 2);

    // No voice, and a file handed over before a sample rate is known: silence, not what the port held.
    EXPECT_EQ (renderBlock(), 0.0f);
    const auto tone = writeTone (userFile ("tone.wav"), 0.5f);
    preview (tone);
    // Without a sample rate the file is not kept for later: it has to be handed over again after
    // prepareToPlay().
    EXPECT_FALSE (node.getPlayer().isPlaying());
    EXPECT_EQ (renderBlock(), 0.0f);

    node.prepareToPlay (deviceRate, block);
    preview (tone);
    ASSERT_TRUE (node.getPlayer().isPlaying());
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return renderBlock() > 0.0f; }));

    // 40 blocks of 256 are 10240 samples, about 213 ms at 48 kHz, well inside the two seconds of
    // tone.
    juce::AudioBuffer<float> whole (2, block * 40);
    std::size_t allocations = 0;

    for (int i = 0; i < 40; ++i)
    {
        renderBlock (&allocations);

        // Each render refills the port, so its samples are copied out before the next one.
        for (int c = 0; c < 2; ++c)
            whole.copyFrom (c, i * block, node.getAudioOutput().getBuffer().getChannel (c).data, block);
    }

    EXPECT_EQ (allocations, 0u);

    // A host's empty block may carry no channel memory at all.
    float* none[] = { nullptr, nullptr };
    juce::AudioBuffer<float> empty (none, 2, 0);
    node.renderPreview (empty);
    EXPECT_TRUE (node.getPlayer().isPlaying());

    // The -6 dB volume is a factor of 10^(-6/20), about 0.501, so the tone's peak of 0.5 is
    // expected near 0.25.
    EXPECT_NEAR (vrakt::test::measureFrequency (whole, deviceRate), 1000.0, 5.0);
    EXPECT_NEAR (whole.getMagnitude (0, whole.getNumSamples()), 0.5f * 0.501f, 0.005f); // "vol" is -6 dB
}

TEST_F (OstrimaNodeTest, OneElementHoldsTheIdTheSixParametersAndTheCatalogue)
{
    const auto other = toolCatalogue ("other.db", "INSERT INTO tags (id,name,col,sort) VALUES (1,'kick',0,0);");

    node.getGrid().getRows().setValue (20, nullptr, {}, true);
    node.getGrid().getCols().setValue (3, nullptr, {}, true);
    node.getPlayer().getTune().setValue (7.0, nullptr, {}, true);
    node.getPlayer().getVolume().setValue (-12.0, nullptr, {}, true);
    node.getListen().setValue (0.0, nullptr, {}, true);
    node.getRandom().setValue (1.0, nullptr, {}, true);
    node.getDatabase()->setFile (other.getFullPathName(), false);

    juce::XmlElement parent ("state");
    node.writeXmlElement (parent, 0);
    ASSERT_EQ (parent.getNumChildElements(), 1);
    const auto* element = parent.getChildByName ("ostrimanode");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "ostrimanode");
    EXPECT_EQ (element->getStringAttribute ("id"), node.getId().toString());
    EXPECT_EQ (element->getStringAttribute ("database"), other.getFullPathName());

    OstrimaNode restored;
    restored.readXmlElement (parent, 0, nullptr);
    // The restored node takes over the saved id in place of the one it was created with.
    EXPECT_EQ (restored.getId(), node.getId());
    EXPECT_DOUBLE_EQ (restored.getGrid().getRows().getValue(), 20.0);
    EXPECT_DOUBLE_EQ (restored.getGrid().getCols().getValue(), 3.0);
    EXPECT_DOUBLE_EQ (restored.getPlayer().getTune().getValue(), 7.0);
    EXPECT_DOUBLE_EQ (restored.getPlayer().getVolume().getValue(), -12.0);
    EXPECT_FALSE (restored.getListen().isOn());
    EXPECT_TRUE (restored.getRandom().isOn());
    EXPECT_EQ (restored.getDatabase()->getFilePath(), other.getFullPathName());
    ASSERT_EQ (restored.getTags().size(), 1);
    EXPECT_EQ (restored.getTags()[0]->getName(), "kick");

    // A parent without the element changes nothing.
    OstrimaNode untouched;
    const auto id = untouched.getId();
    untouched.readXmlElement (juce::XmlElement ("state"), 0, nullptr);
    EXPECT_EQ (untouched.getId(), id);
    EXPECT_EQ (untouched.getDatabase()->getFilePath(), defaultCatalogue().getFullPathName());
}

TEST_F (OstrimaNodeTest, ACataloguedFilePlaysThroughItsTypesHandlerAndItsEditorLeavesTheVoiceAlone)
{
    const auto tone = writeTone (userFile ("tone.wav"), 0.5f);
    // The import runs in the background, so its row can be relied on only after the wait.
    ASSERT_TRUE (node.addFiles ({ tone.getFullPathName() }, {}) && node.waitForImport (20000));
    TaggedItem catalogued (&node, tone);
    ASSERT_TRUE (catalogued.storeToDatabase());

    node.prepareToPlay (deviceRate, block);
    // Only the id is given here, so the type that picks the handler and the path to play have to
    // come from the catalogue.
    TaggedItem item (&node, catalogued.getId(), {}, -1.0);
    item.openWithHandler();
    ASSERT_TRUE (node.getPlayer().isPlaying());
    EXPECT_EQ (node.getPlayer().getFile(), tone);

    // Asking for the editor does not go through the handler's accept test, which stops the voice.
    item.createEditor();
    EXPECT_TRUE (node.getPlayer().isPlaying());
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return renderBlock() > 0.0f; }));

    // A drag that leaves or drops stops the preview.
    item.dragExitedOrDropped();
    int blocks = 0;
    // At 48 kHz 10 ms are 480 samples, under two blocks of 256. The cap of 100 ends the loop if
    // the voice never falls silent.
    while (renderBlock() > 0.0f && blocks < 100)
        ++blocks;
    EXPECT_LT (blocks, 5) << "a 10 ms fade";
}
