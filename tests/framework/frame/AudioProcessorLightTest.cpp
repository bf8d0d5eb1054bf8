/*
 * Checks the answers the processor base class gives to a host, through a small subclass whose
 * state element the test supplies and which keeps the text of each element handed back to it. Host
 * parameters are looked up by index in a list that refers to objects owned by the test, so these
 * are declared before the processor. State travels from createStateXml into a binary block and
 * back through setStateFromXml, and blocks that hold no readable element must not get that far.
 */
#include "framework/frame/AudioProcessorLight.h"
#include "framework/model/SimpleParameter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

// JUCE marks the index-based parameter calls as deprecated. These tests call them on purpose, so
// the warning stays off until the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
/** A processor whose state is one element that the test chooses, and that records what it reads. */
struct StatefulProcessor final : public AudioProcessorLight
{
    StatefulProcessor()
        : AudioProcessorLight (BusesProperties().withInput ("input1", juce::AudioChannelSet::stereo()).withOutput ("output1", juce::AudioChannelSet::stereo()))
    {
    }

    // The listed parameters are local objects of the tests, so the list must let go of them rather
    // than delete them.
    ~StatefulProcessor() override { pluginParameters.releaseAll(); }

    // Hands out a copy because the caller takes ownership, which keeps the test's element for
    // later comparison. A null state stands for a processor with nothing to store.
    std::unique_ptr<juce::XmlElement> createStateXml() override
    {
        return state != nullptr ? std::make_unique<juce::XmlElement> (*state) : nullptr;
    }

    // Keeps text instead of the reference, which need not outlive the call. The number of entries
    // is also the number of blocks that were accepted.
    void setStateFromXml (const juce::XmlElement& e) override { received.push_back (e.toString()); }

    std::unique_ptr<juce::XmlElement> state;
    std::vector<juce::String> received;
};

// Appends the first byte of each int, which on a little-endian machine is its low byte, so the
// values have to lie between 0 and 255.
juce::MemoryBlock blockOf (std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (auto b : bytes)
        block.append (&b, 1);
    return block;
}
} // namespace

TEST (AudioProcessorLight, NamesChannelsByStereoPair)
{
    StatefulProcessor processor;
    // Names come from the channel number alone, even beyond the one stereo bus: for 9, 9 / 2 = 4
    // gives the fifth pair, and the odd number makes it the right side.
    const std::pair<int, const char*> inputs[] = { { 0, "In 1 L" }, { 1, "In 1 R" }, { 2, "In 2 L" }, { 3, "In 2 R" }, { 9, "In 5 R" } };

    for (const auto& [channel, name] : inputs)
        EXPECT_EQ (processor.getInputChannelName (channel), name) << channel;

    EXPECT_EQ (processor.getOutputChannelName (0), "Out 1 L");
    EXPECT_EQ (processor.getOutputChannelName (3), "Out 2 R");
    EXPECT_TRUE (processor.isOutputChannelStereoPair (1));
}

TEST (AudioProcessorLight, FixedAnswers)
{
    StatefulProcessor processor;
    EXPECT_EQ (processor.getName(), "unnamed");
    EXPECT_EQ (processor.getNumParameters(), 0);
    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_EQ (processor.getProgramName (12), "getProgramName(12)");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    // An editor is announced although none is created here, so a caller has to test the pointer.
    EXPECT_EQ (processor.createEditor(), nullptr);
}

TEST (AudioProcessorLight, HostParametersComeFromTheList)
{
    // Made first, so that it outlives the processor whose list refers to it.
    SimpleParameter gain ("gain", 0.0, 10.0, 2.5);
    StatefulProcessor processor;
    gain.setDescription ("input gain");
    processor.getPluginParameters().addParameter (&gain, {});

    ASSERT_EQ (processor.getNumParameters(), 1);
    EXPECT_EQ (processor.getParameterName (0), gain.getDisplayName());
    // The host sees values scaled to 0..1: 2.5 in the range 0 to 10 becomes 0.25.
    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.25f);
    EXPECT_FLOAT_EQ (processor.getParameterDefaultValue (0), 0.25f);

    processor.setParameter (0, 0.8f);
    // The way back scales 0.8 to 8. The tolerance is needed because 0.8f is not exactly 0.8.
    EXPECT_NEAR (gain.getValue(), 8.0, 1.0e-6);
    EXPECT_EQ (processor.getParameterText (0), gain.getText());
}

TEST (AudioProcessorLight, AHostIndexOutsideTheListIsRefused)
{
    SimpleParameter gain ("gain", 0.0, 1.0, 0.5);
    StatefulProcessor processor;
    processor.getPluginParameters().addParameter (&gain, {});

    // With one parameter, 0 is the sole valid index; these are one below, one past the end and far
    // outside.
    for (int index : { -1, 1, 1000 })
    {
        processor.setParameter (index, 1.0f);
        EXPECT_EQ (processor.getParameter (index), 0.0f);
        EXPECT_EQ (processor.getParameterDefaultValue (index), 0.0f);
        EXPECT_TRUE (processor.getParameterName (index).isEmpty());
        EXPECT_TRUE (processor.getParameterText (index).isEmpty());
    }

    // A write that was clamped to a valid index would have moved the gain to 1.0.
    EXPECT_EQ (gain.getValue(), 0.5);
}

TEST (AudioProcessorLight, StateIsExactlyTheBinaryFormOfTheElement)
{
    StatefulProcessor processor;
    processor.state = std::make_unique<juce::XmlElement> ("state");
    processor.state->setAttribute ("value", 3);

    juce::MemoryBlock block, expected;
    processor.getStateInformation (block);
    // Building the expected block with JUCE's own function pins the format, so nothing may be
    // added around the element.
    juce::AudioProcessor::copyXmlToBinary (*processor.state, expected);
    EXPECT_EQ (block, expected);

    juce::MemoryBlock program;
    processor.getCurrentProgramStateInformation (program);
    // The program state is the whole state, as the processor has no programs.
    EXPECT_EQ (program, expected);

    processor.setStateInformation (block.getData(), (int) block.getSize());
    processor.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    // Both setters end in setStateFromXml, hence two entries. The assertion stops the test before
    // an index into an empty vector.
    ASSERT_EQ (processor.received.size(), 2u);
    EXPECT_EQ (processor.received[0], processor.state->toString());
}

TEST (AudioProcessorLight, WithoutAStateElementTheDestinationIsLeftAlone)
{
    StatefulProcessor processor;
    // Filled beforehand, so that a destination left alone can be told from one that was emptied.
    auto destination = blockOf ({ 1, 2, 3 });
    processor.getStateInformation (destination);
    EXPECT_EQ (destination, blockOf ({ 1, 2, 3 }));
}

TEST (AudioProcessorLight, BlocksThatAreNoStateAreIgnored)
{
    StatefulProcessor processor;
    juce::MemoryBlock truncated;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("state"), truncated);
    // The binary form starts with eight bytes of tag and length. Nine bytes keep that header and
    // one character, so the stated length exceeds what is there.
    truncated.setSize (9);

    const juce::MemoryBlock garbage[] = {
        blockOf ({ 0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5, 6, 7, 8 }),
        blockOf ({ 0x21, 0x43, 0x32, 0x63, 0xff, 0xff, 0xff, 0x7f, '<', 'x' }), // the tag with a wild length
        truncated,
        {},
    };

    for (const auto& block : garbage)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    // A null pointer with a positive size: the size alone must not lead to a read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_TRUE (processor.received.empty());
}

TEST (AudioProcessorLight, ProcessingLeavesTheBufferAndAllocatesNothing)
{
    StatefulProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // One marked sample in the second channel shows whether processing clears or overwrites the
    // buffer.
    buffer.setSample (1, 7, 0.5f);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    // Starts after the buffers are filled, because preparing and adding the event may allocate.
    vrakt::test::ScopedAllocationCounter counter;
    for (int block = 0; block < 100; ++block)
        processor.processBlock (buffer, midi);

    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_EQ (buffer.getSample (1, 7), 0.5f);
    EXPECT_EQ (midi.getNumEvents(), 1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
