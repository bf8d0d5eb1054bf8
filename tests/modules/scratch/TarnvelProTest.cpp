/*
 * Runs the whole instrument inside a VraktStudioFrame, as a host would: states and presets pass
 * from one instance to another as XML or binary, and blocks of MIDI are rendered and measured. The
 * fixture supplies temporary folders and a tone to load, while the helpers build instances, reach
 * into the product, and edit or corrupt states and files. An instance reads its default and
 * configuration files while it is being made, so a test has to write them before it calls
 * makeInstance(). Other tests compare whole states, count allocations inside processBlock or run
 * threads against each other.
 */
#include "modules/scratch/TarnvelPro.h"
#include "modules/tagging/TaggedItem.h"

#include "ScratchTestSupport.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/model/VraktHistory.h"
#include "support/AllocationCounter.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"
#include "support/Watchdog.h"
#include "support/XmlAttributes.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <unistd.h>

namespace
{
// The instances are locals of each test, so they are gone before TearDown removes the folders
// their files live in.
class TarnvelProTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();
        sampleFile = folders->getCommon().getChildFile ("tone.wav");
        // One second of tone with a peak of 0.25 on the left and 0.5 on the right.
        const auto tone = scratchtest::makeBuffer (2, 44100, [] (int c, int i)
                                                   { return (c + 1) * 0.25 * std::sin (0.05 * i); });
        ASSERT_TRUE (scratchtest::writeWav (sampleFile, tone, 44100.0));
    }

    void TearDown() override
    {
        // The base class is torn down first, while the folders still exist.
        MessageLoopTest::TearDown();
        folders.reset();
    }

    /** A frame with the product inside, as the plug-in factory makes it. */
    static std::unique_ptr<VraktStudioFrame> makeInstance()
    {
        auto frame = std::make_unique<VraktStudioFrame>();
        // Nothing here keeps the pointer: the product attaches itself to the frame it is given,
        // and productOf finds it again through getProduct().
        new TarnvelPro (frame.get());
        return frame;
    }

    // The frame must hold a TarnvelPro: for any other product the cast gives null, which is
    // dereferenced here.
    static TarnvelPro& productOf (VraktStudioFrame& frame) { return *dynamic_cast<TarnvelPro*> (frame.getProduct()); }
    static Scratcher& scratcherOf (VraktStudioFrame& frame) { return productOf (frame).getModule()->getScratcher(); }
    static MultiOverSampler& overSamplerOf (VraktStudioFrame& frame) { return productOf (frame).getModule()->getOverSampler(); }

    /** Settings a user would change, and the sample. */
    void changeSettings (VraktStudioFrame& frame)
    {
        auto& s = scratcherOf (frame);
        // When the sample cannot be loaded this returns from the helper only, leaving the settings
        // below unchanged and the test running on.
        ASSERT_TRUE (s.sample.setFile (sampleFile, true, true));
        s.time.setValue (0.25, nullptr, {}, true);
        s.tune.setValue (-5.0, nullptr, {}, true);
        s.controllers.needle.setNumber (16);
        s.needleMarker.setPosition (true, 0.5);
        // The ratio is set by index, not by factor; expectChangedSettings reads the same 2 back
        // from getRatioIndex().
        overSamplerOf (frame).ratio.setValue (2, nullptr, {}, true);
    }

    void expectChangedSettings (VraktStudioFrame& frame)
    {
        // The values repeat those in changeSettings, so the two helpers have to be edited
        // together.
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

/** One block of the scratch gesture: the gate down at the start of the first, then the needle swept
    by its controller every 64 samples. */
void addScratchGesture (juce::MidiBuffer& midi, int block, int blockSize, int controller = 16)
{
    // No note-off follows in any block, so the gate stays down for the whole run.
    if (block == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

    // A block of 256 frames holds 4 events, which is why block is multiplied by 4: block 0 sends 0
    // to 3, block 1 sends 4 to 7, and block 32 starts again at 0. With another block size the
    // values would jump or repeat between blocks.
    for (int i = 0; i < blockSize; i += 64)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, (block * 4 + i / 64) % 128), i);
}

/** The loudest sample of blocks with the gate down and the needle swept by its controller. */
float scratchPeak (VraktStudioFrame& frame, int controller, int numBlocks = 200)
{
    constexpr int blockSize = 256;
    // The frame is prepared here and released at the end, so a caller can measure an instance in
    // any state and go on using it afterwards.
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        midi.clear();
        addScratchGesture (midi, block, blockSize, controller);

        buffer.clear();
        frame.processBlock (buffer, midi);
        // Only the left channel is measured.
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    frame.releaseResources();
    return peak;
}

/** Text whose elements nest a hundred thousand deep, about 1 MB of it. */
juce::String deeplyNested()
{
    // Each opening tag has its closing tag, so the text is well formed and its depth is the only
    // ground for refusing it.
    return juce::String::repeatedString ("<preset>", 100000) + juce::String::repeatedString ("</preset>", 100000);
}

/** A state in the form hosts hand it back: the layout copyXmlToBinary writes, around any text. */
juce::MemoryBlock stateOfText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    // JUCE takes a block for a state only when it starts with this number; otherwise the text
    // would be dropped before its nesting mattered. The length that follows is in bytes, without
    // the closing zero.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

int countElements (const juce::XmlElement& root, const juce::String& tag)
{
    // The root itself counts too, then each child's whole subtree is added.
    int count = root.hasTagName (tag) ? 1 : 0;

    for (auto* child : root.getChildIterator())
        count += countElements (*child, tag);

    return count;
}

/** Every element of the tag below root: the state holds the product's tree twice, in its own element and
    in the preset list's current state. */
void forEachElement (juce::XmlElement& root, const juce::String& tag, const std::function<void (juce::XmlElement&)>& fn)
{
    // An element is handed to fn before its children are walked, so fn may change attributes but
    // must not delete the element.
    if (root.hasTagName (tag))
        fn (root);

    for (auto* child : root.getChildIterator())
        forEachElement (*child, tag, fn);
}

/** Collects what is logged while it lives. */
class LogCapture final : public juce::Logger
{
public:
    // JUCE has one current logger for the process. The destructor sets none rather than the one
    // before, so two captures must not overlap.
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    int count (const juce::String& text) const
    {
        // Lines may be logged from other threads while they are counted. The result is the number
        // of lines that contain the text, not of its occurrences.
        const juce::ScopedLock sl (lock);
        int n = 0;
        for (auto& line : lines)
            n += line.contains (text) ? 1 : 0;
        return n;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    juce::CriticalSection lock;
    juce::StringArray lines;
};

/** The frame's state through the host's binary form. */
juce::MemoryBlock stateOf (VraktStudioFrame& frame)
{
    juce::MemoryBlock block;
    frame.getStateInformation (block);
    return block;
}

void setState (VraktStudioFrame& frame, const juce::MemoryBlock& block) { frame.setStateInformation (block.getData(), (int) block.getSize()); }

juce::MemoryBlock toBinary (const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

/** Overwrites count bytes of the file at offset with the value, least significant byte first. */
void patchLittleEndian (const juce::File& file, juce::int64 offset, juce::uint64 value, int count)
{
    juce::MemoryBlock bytes;
    // The whole file is read, changed in memory and written back, so its size stays the same. An
    // offset beyond the end fails the assertion and leaves the file alone.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_LE (offset + count, (juce::int64) bytes.getSize());
    // Shifting by 8 bits per step puts the lowest byte first: 400000000 is 0x17d78400 and goes in
    // as 00 84 d7 17.
    for (int i = 0; i < count; ++i)
        bytes[(size_t) offset + (size_t) i] = (char) ((value >> (8 * i)) & 0xff);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

juce::int64 findChunk (const juce::File& file, const char* id)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // Looks for the four characters in the first 256 bytes only, or in fewer when the file is
    // shorter. The result is the offset of the id itself; the chunk's size and contents follow it.
    // -1 means not found.
    for (size_t i = 0; i + 4 <= juce::jmin ((size_t) 256, bytes.getSize()); ++i)
        if (memcmp (static_cast<const char*> (bytes.getData()) + i, id, 4) == 0)
            return (juce::int64) i;
    return -1;
}
} // namespace

TEST_F (TarnvelProTest, TheFactoryFramePlaysTheExtendedNode)
{
    auto frame = makeInstance();
    auto& product = productOf (*frame);

    // The extended node has to be the same object the product hands out as its module, and both
    // the frame's ports and the routing must lead to it.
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

    // Three quarters of the user area of 1440 by 877 are 1080 by 657.75, and the fraction is cut
    // off. The area's offset of 23 plays no part in the size.
    juce::Displays::Display display;
    display.userArea = { 0, 23, 1440, 877 };
    EXPECT_EQ (TarnvelPro::getEditorSizeFor (&display), juce::Rectangle<int> (1080, 657));
}

TEST_F (TarnvelProTest, TheStateHoldsTheProductElementAndRestoresAnotherInstance)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    const auto state = frame->createStateXml();

    // The product's own element appears once, although the elements inside it appear a second time
    // in the preset list's state.
    ASSERT_EQ (countElements (*state, "tarnvel"), 1);
    const auto* own = state->getChildByName ("tarnvel");
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->getStringAttribute ("type"), "tarnvel");
    EXPECT_EQ (own->getFirstChildElement()->getTagName(), "scratcherscratcher");
    EXPECT_EQ (own->getChildElement (1)->getTagName(), "multioversampler");

    // A second instance shows that the settings travel in the XML alone and do not linger in the
    // first.
    auto other = makeInstance();
    other->setStateFromXml (*state);
    expectChangedSettings (*other);

    // Written again, the restored state is the saved one.
    EXPECT_EQ (vrakt::test::withoutViewIds (*other->createStateXml()), vrakt::test::withoutViewIds (*state));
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
    // The four elements sit directly in the preset, in this order and with no tarnvel element
    // around them. The state's type is "tarnvel", the preset's is "TarnvelPro".
    EXPECT_EQ (tags, juce::StringArray ({ "scratcherscratcher", "multioversampler", "eqscenes", "ostrimanode" }));

    auto other = makeInstance();
    productOf (*other).loadPreset (nullptr, *preset, nullptr, 0);
    expectChangedSettings (*other);
}

TEST_F (TarnvelProTest, ANewInstanceStartsFromTheSavedDefault)
{
    {
        // The scope destroys this instance before the next ones are made, so the default file is
        // the only thing that can carry the settings over.
        auto frame = makeInstance();
        changeSettings (*frame);
        ASSERT_TRUE (productOf (*frame).saveAsDefault());
    }

    // The temporary instance lives until the end of the statement, just long enough to give the
    // file's location.
    const auto saved = juce::parseXML (productOf (*makeInstance()).getDefaultFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_NE (saved->getChildByName ("tarnvel"), nullptr);

    auto frame = makeInstance();
    expectChangedSettings (*frame);
    // The default brings ratio index 2 with it, and its latency is reported although prepareToPlay
    // was not called on this instance.
    EXPECT_EQ (frame->getLatencySamples(), 48);
}

TEST_F (TarnvelProTest, TheHostIsToldTheWholeLatencyWheneverTheOversamplingChanges)
{
    auto frame = makeInstance();
    frame->prepareToPlay (48000.0, 256);
    auto& overSampler = overSamplerOf (*frame);
    EXPECT_EQ (frame->getLatencySamples(), 0);

    // No prepareToPlay follows any of the changes below, so each change must itself update the
    // latency the host reads. Linear phase costs 48 samples, polyphase none, and index 0 none
    // because nothing is oversampled.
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
    // Room for the events is reserved up front, and they are added outside the counter's scope, so
    // that only processBlock is measured.
    midi.ensureSize (4096);
    std::size_t allocations = 0;
    float peak = 0.0f;

    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        addScratchGesture (midi, block, blockSize);

        buffer.clear();
        {
            // The counter covers this scope only, so its count has to be read before the scope
            // ends.
            const vrakt::test::ScopedAllocationCounter counter;
            frame->processBlock (buffer, midi);
            allocations += counter.getCount();
        }

        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
    }

    // Checked together with the allocations: a silent render could pass the count without having
    // played the sample.
    EXPECT_GT (peak, 0.05f);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (TarnvelProTest, DeeplyNestedHostStatesAreRefusedAndTheInstanceKeepsItsState)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    // Taken before the attempts, so that the state after each refusal can be compared with it byte
    // for byte.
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
        // Each case has its own logger, so the message found below comes from this attempt and not
        // from the one before.
        vrakt::test::CapturingLogger logger;
        // Spread over 100000 levels, 256 KB leaves under 3 bytes of stack for each, so a parser
        // that calls itself once per level would overflow before the end.
        vrakt::test::runOnThread (
            juce::String ("a deep state ") + c.name, [&]
            { frame->setStateInformation (deep.getData(), (int) deep.getSize()); },
            c.stackBytes);

        EXPECT_TRUE (logger.contains ("deeper")) << c.name << ": " << logger.lines.joinIntoString ("\n");
        // The same instance writes both states, so no ids need to be left out of this comparison.
        juce::MemoryBlock after;
        frame->getStateInformation (after);
        EXPECT_EQ (after, saved) << c.name;
    }

    expectChangedSettings (*frame);
    // Controller 16 is the one changeSettings assigned to the needle; through it the instance must
    // still be heard, not just hold its settings.
    EXPECT_GT (scratchPeak (*frame, 16), 0.05f);

    // A real state still comes in through the same guarded path.
    auto other = makeInstance();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    expectChangedSettings (*other);
    juce::MemoryBlock restored;
    other->getStateInformation (restored);
    EXPECT_EQ (vrakt::test::withoutViewIds (restored), vrakt::test::withoutViewIds (saved));
}

TEST_F (TarnvelProTest, DeeplyNestedDefaultAndConfigFilesAreRefusedAndTheInstanceStartsFromNothing)
{
    // The instance that names the file is gone at the end of this statement, before anything is
    // written there.
    const auto defaultFile = productOf (*makeInstance()).getDefaultFile();
    const auto configFile = folders->getCommon().getChildFile ("config.xml");

    for (const auto& file : { defaultFile, configFile })
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (deeplyNested())) << file.getFullPathName();
        vrakt::test::CapturingLogger logger;
        std::unique_ptr<VraktStudioFrame> frame;
        // The files are read while the instance is made, so the construction itself runs on the
        // small stack. The frame is used and destroyed on the test's thread afterwards.
        vrakt::test::runOnThread (
            "an instance over a deep " + file.getFileName(), [&]
            { frame = makeInstance(); },
            256 * 1024);

        ASSERT_NE (frame, nullptr);
        EXPECT_TRUE (logger.contains (file.getFileName() + " is not read")) << logger.lines.joinIntoString ("\n");
        EXPECT_TRUE (logger.contains ("deeper")) << logger.lines.joinIntoString ("\n");
        // With the file refused there is no configuration at all, and OpenGL is then offered.
        EXPECT_EQ (productOf (*frame).getConfig(), nullptr);
        EXPECT_TRUE (productOf (*frame).isOpenGLOffered());
        EXPECT_EQ (scratcherOf (*frame).sample.getFile(), juce::File());

        // These are the values of an instance without a default: the needle on controller 1, no
        // oversampling and no sample.
        EXPECT_EQ (scratcherOf (*frame).controllers.needle.getNumber(), 1);
        EXPECT_EQ (overSamplerOf (*frame).getRatioIndex(), 0);
        // Controller 1 is swept because it moves the needle here. With no sample loaded, the
        // result has to be exactly zero.
        EXPECT_EQ (scratchPeak (*frame, 1, 20), 0.0f);

        juce::MemoryBlock state, restored;
        frame->getStateInformation (state);
        // The other file is absent at this point and the deep one is still in place, so the copy
        // starts from the same refusal and then takes the state.
        auto copy = makeInstance();
        copy->setStateInformation (state.getData(), (int) state.getSize());
        copy->getStateInformation (restored);
        EXPECT_EQ (vrakt::test::withoutViewIds (restored), vrakt::test::withoutViewIds (state)) << file.getFileName();

        // It takes a real state as any instance does.
        auto source = makeInstance();
        changeSettings (*source);
        juce::MemoryBlock saved;
        source->getStateInformation (saved);
        frame->setStateInformation (saved.getData(), (int) saved.getSize());
        expectChangedSettings (*frame);
        EXPECT_GT (scratchPeak (*frame, 16), 0.05f);

        // Removed before the next round, so that each round meets a single bad file.
        ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (TarnvelProTest, SamplesWithLyingHeadersNamedInAStateAreRefusedOrLoadedWithinBounds)
{
    // The seed is fixed, so each run writes the same files. The noise stays between -0.25 and
    // 0.25.
    juce::Random random (22);
    const auto noise = scratchtest::makeBuffer (2, 44100, [&random] (int, int)
                                                { return 0.5 * (random.nextDouble() - 0.5); });
    // Inside this test the plain name writeWav means this lambda, which writes the first length
    // frames of the noise; the helper it calls needs its namespace.
    const auto writeWav = [&] (const juce::File& file, int length)
    {
        juce::AudioBuffer<float> part (2, length);
        part.copyFrom (0, 0, noise, 0, 0, length);
        part.copyFrom (1, 0, noise, 1, 0, length);
        ASSERT_TRUE (scratchtest::writeWav (file, part, 44100.0));
    };
    // The sample rate and the byte rate follow the fmt chunk's id, size, format tag and channel count.
    const auto claimRate = [&] (const juce::File& file, juce::uint64 rate)
    {
        // The file really holds 3200 frames, whatever its header goes on to claim.
        writeWav (file, 3200);
        const auto fmt = findChunk (file, "fmt ");
        ASSERT_GT (fmt, 0);
        patchLittleEndian (file, fmt + 12, rate, 4);
        // A frame is 6 bytes, 2 channels of 3 bytes each. For the rate 2147483647 the product no
        // longer fits the 32-bit field, so the mask keeps its lower half, 4294967290.
        patchLittleEndian (file, fmt + 16, (rate * 6) & 0xffffffff, 4);
    };

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        int framesWhenLoaded; // -1: the load may be refused, or load what the file holds
    };

    const Case cases[] = {
        { "rate2147483647.wav", [&] (const juce::File& f)
          { claimRate (f, 2147483647u); },
          -1 },
        { "rate4e8.wav", [&] (const juce::File& f)
          { claimRate (f, 400000000u); },
          -1 },
        { "rate1.wav", [&] (const juce::File& f)
          { claimRate (f, 1u); },
          -1 },
        { "cutmidframe.wav", [&] (const juce::File& f)
          {
              writeWav (f, 3200);
              ASSERT_TRUE (f.getSize() > 3);
              juce::MemoryBlock bytes;
              f.loadFileAsData (bytes);
              // Three bytes are half a frame: the last frame keeps its left sample and loses its
              // right one, while the header still counts 3200 frames.
              f.replaceWithData (bytes.getData(), bytes.getSize() - 3);
          },
          -1 },
        { "lying.flac", [&] (const juce::File& f)
          {
              juce::FlacAudioFormat flac;
              // The writer takes over the stream, hence the release().
              std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (f.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
              ASSERT_NE (writer, nullptr);
              ASSERT_TRUE (writer->writeFromAudioSampleBuffer (noise, 0, noise.getNumSamples()));
              // Destroying the writer finishes the stream and writes the final header. The patch
              // below must come after that, or it would be overwritten.
              writer.reset();
              // STREAMINFO's 36-bit total ends 16 bytes before its MD5 ends, 42 bytes into the file.
              juce::MemoryBlock bytes;
              f.loadFileAsData (bytes);
              // At 44100 Hz this claims about 4535 s, while the file holds one second.
              const juce::uint64 claimed = 200000000;
              auto* b = static_cast<juce::uint8*> (bytes.getData());
              // The total's top 4 bits share this byte with part of the sample size, so the upper
              // half is kept. The other 32 bits follow with the highest byte first, unlike in a
              // WAV file: 200000000 is written as 0b eb c2 00.
              b[21] = (juce::uint8) ((b[21] & 0xf0) | ((claimed >> 32) & 0x0f));
              for (int i = 0; i < 4; ++i)
                  b[22 + i] = (juce::uint8) ((claimed >> (8 * (3 - i))) & 0xff);
              f.replaceWithData (bytes.getData(), bytes.getSize());
          },
          44100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folders->getCommon().getChildFile (c.name);
        c.make (file);

        // A state of an instance with the sample at "time" 1, its path then pointed at the file.
        auto source = makeInstance();
        changeSettings (*source);
        // Time 1 is the longest the parameter allows. As the window is time times the sample's
        // rate, a believed rate of 400000000 would ask for as many samples.
        scratcherOf (*source).time.setValue (1.0, nullptr, {}, true);
        auto state = source->createStateXml();
        // The path stands in both copies of the product's tree, and both must be changed; a stale
        // copy would still name the good tone.
        ASSERT_EQ (countElements (*state, "audiodataclient"), 2);
        forEachElement (*state, "audiodataclient", [&] (juce::XmlElement& client)
                        {
                            client.setAttribute ("path", file.getFullPathName());
                            // The stored checksum goes as well, since it was written for the tone
                            // and not for this file.
                            client.removeAttribute ("md5"); });

        auto frame = makeInstance();
        // Made after the instance and before the state is applied, so the lines counted come from
        // applying the state.
        const LogCapture log;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        setState (*frame, toBinary (*state));
        // A load that went by the claimed sizes would have far more to read and allocate than
        // these small files hold; one second is the bound for the whole state.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);

        auto& scratcher = scratcherOf (*frame);
        auto* part = scratcher.sample.getPart();
        // A refused file shows either as no part or as a part without a buffer, so both are
        // checked before the buffer is used.
        const bool loaded = part != nullptr && part->getBuffer() != nullptr;

        if (c.framesWhenLoaded >= 0)
        {
            ASSERT_TRUE (loaded);
            // The buffer must have the 44100 frames the file contains, not the 200000000 it
            // claims.
            EXPECT_EQ (part->getBuffer()->getNumSamples(), c.framesWhenLoaded);
            EXPECT_EQ (log.count (file.getFullPathName()), 1) << "the trim is logged with the file";
        }
        else if (loaded)
        {
            // A load that goes through may hold fewer frames than were written, as with the cut
            // file, but not more.
            EXPECT_LE (part->getBuffer()->getNumSamples(), 3200);
        }
        else
        {
            EXPECT_GE (log.count (file.getFullPathName()), 1) << "the refusal names the file";
        }

        // Holds for loaded and refused samples alike: whatever rate a header claims, the window
        // must not exceed its fixed maximum.
        EXPECT_LE (scratcher.getWindow().getNumSamples(), ScratchWindow::maxWindowSamples);

        // Whatever became of the sample, the instance still plays and keeps its state.
        frame->setRateAndBufferSizeDetails (48000.0, 256);
        frame->prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, 90), 100);
        frame->processBlock (buffer, midi);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));

        // The path stays in the state even when the file was refused, so saving does not lose
        // which sample was meant.
        EXPECT_EQ (frame->createStateXml()->getChildByName ("tarnvel")->toString().contains (file.getFileName()), true);
    }
}

TEST_F (TarnvelProTest, HostRatesOutsideTheRangeOrNotFiniteRenderSilenceAndSayWhyOnce)
{
    // NaN fails every ordered comparison, so a check written as "below the minimum or above the
    // maximum" would let it through; infinity and 0.001 miss the range on either side.
    for (const double rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.001 })
    {
        SCOPED_TRACE (rate);
        auto frame = makeInstance();
        changeSettings (*frame);
        const LogCapture log;
        frame->setRateAndBufferSizeDetails (rate, 256);
        frame->prepareToPlay (rate, 256);
        // Asks for oversampling between the two prepares. The latency of 0 below shows that it is
        // not applied at such a rate.
        overSamplerOf (*frame).ratio.setValue (3, nullptr, {}, true);
        frame->prepareToPlay (rate, 256);
        // Two prepares and a change of ratio give the reason a single time in all.
        EXPECT_EQ (log.count ("lies outside"), 1);
        EXPECT_EQ (frame->getLatencySamples(), 0) << "no oversampling";

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        std::size_t allocations = 0;

        for (int block = 0; block < 20; ++block)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, block * 6), 128);
            buffer.applyGain (0.0f);
            buffer.setSample (0, 0, 1.0f); // whatever the host left in the buffer is replaced
            {
                const vrakt::test::ScopedAllocationCounter counter;
                frame->processBlock (buffer, midi);
                allocations += counter.getCount();
            }
            // Covers both channels. The gate is down, the needle moves and a sample is loaded, so
            // the silence can only come from the refused rate.
            ASSERT_EQ (buffer.getMagnitude (0, 256), 0.0f);
        }

        EXPECT_EQ (allocations, 0u);

        // Saving and restoring must work without a usable rate, since neither instance gets one
        // before the comparison.
        const auto saved = stateOf (*frame);
        auto other = makeInstance();
        setState (*other, saved);
        EXPECT_EQ (vrakt::test::withoutViewIds (stateOf (*other)), vrakt::test::withoutViewIds (saved));
    }
}

TEST_F (TarnvelProTest, ConcurrentStateGetsSeeWholeStatesWhileStatesAreAppliedAndBlocksRun)
{
    auto frame = makeInstance();
    frame->setRateAndBufferSizeDetails (48000.0, 128);
    frame->prepareToPlay (48000.0, 128);

    // The states to apply differ in what the product reads back, so each apply frees and replaces what
    // a get is writing out; each, once applied, is what the instance writes.
    const auto initial = stateOf (*frame);
    const auto initialXml = juce::AudioProcessor::getXmlFromBinary (initial.getData(), (int) initial.getSize());
    ASSERT_NE (initialXml, nullptr);
    // One apply after another gives the getter and the audio thread many chances to fall into the
    // middle of one.
    constexpr int numStates = 1000;
    std::vector<juce::MemoryBlock> toApply;
    std::set<juce::String> expected { initialXml->toString() };

    for (int i = 0; i < numStates; ++i)
    {
        juce::XmlElement state (*initialXml);
        // Both copies of the element are changed alike. The controller repeats after 128 states,
        // so the speed is what makes each state distinct: state 999 has controller 103 and speed
        // 0.01099.
        forEachElement (state, "scratcherscratcher", [i] (juce::XmlElement& scratcher)
                        {
                            scratcher.setAttribute ("controller", i % 128);
                            scratcher.setAttribute ("speed", 0.001 + 0.00001 * i); });
        toApply.push_back (toBinary (state));
        expected.insert (state.toString());
    }

    // Fails when two states give the same text, which would weaken the lookup at the end.
    ASSERT_EQ (expected.size(), (size_t) numStates + 1);
    // The lookup works on exact text, so writing back an applied state must reproduce it. This is
    // settled here, before any thread runs, so that a later mismatch points to a mixed state.
    setState (*frame, toApply.back());
    const auto written = stateOf (*frame);
    ASSERT_EQ (juce::AudioProcessor::getXmlFromBinary (written.getData(), (int) written.getSize())->toString(), juce::XmlElement (*juce::AudioProcessor::getXmlFromBinary (toApply.back().getData(), (int) toApply.back().getSize())).toString())
        << "an applied state is written back as it was";
    // Back to a state from the set: the getter may read before the first apply.
    setState (*frame, initial);

    std::atomic<bool> running { true };
    // Belongs to the getter alone until it is joined, and so needs no lock.
    std::vector<juce::MemoryBlock> got;

    std::thread getter ([&]
                        {
                            while (running.load())
                                got.push_back (stateOf (*frame)); });

    // As hosts call blocks: under the callback lock, skipped while processing is suspended.
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, 128);
                           juce::MidiBuffer midi;
                           midi.ensureSize (1024);
                           for (int block = 0; running.load(); ++block)
                           {
                               midi.clear();
                               // The controller number walks through all 128, so the needle's
                               // controller gets its turn whichever number the state being applied
                               // gives it.
                               midi.addEvent (juce::MidiMessage::controllerEvent (1, block % 128, block % 127), 0);
                               const juce::ScopedLock sl (frame->getCallbackLock());
                               if (frame->isSuspended())
                                   buffer.clear();
                               else
                                   frame->processBlock (buffer, midi);
                           } });

    // The states are applied on the test's own thread while the other two keep running.
    for (const auto& state : toApply)
        setState (*frame, state);

    // Both loops end at their next check. The joins have to come before got is read and before the
    // frame goes away.
    running = false;
    getter.join();
    audio.join();

    ASSERT_FALSE (got.empty());

    for (const auto& block : got)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr);
        // A state caught halfway would fail to parse or mix values from two states, and either way
        // its text would not be in the set.
        ASSERT_EQ (expected.count (xml->toString()), 1u);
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

    // The input is filled with 0.3 before each block, so any of it that leaks through shows in the
    // magnitude of either channel. The filling is done before the counter starts.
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
    // Two seconds of 1000 Hz at 44100 Hz, while the frame runs at 48000 Hz.
    ASSERT_TRUE (scratchtest::writeWav (tone, scratchtest::makeBuffer (2, 88200, [] (int, int i)
                                                                       { return 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 44100.0); }),
                                        44100.0));
    // The import runs on after addFiles returns, so it is waited for, at most 20 seconds, before
    // the file is looked up as an item.
    ASSERT_TRUE (node.addFiles ({ tone.getFullPathName() }, {}) && node.waitForImport (20000));
    TaggedItem item (&node, tone);
    ASSERT_TRUE (item.storeToDatabase());
    ASSERT_GT (item.getId(), 0);
    // Opens the item by its id alone, as found in the database, without naming the file.
    TaggedItem (&node, item.getId(), {}, -1.0).openWithHandler();
    // The voice need not start within the call above, so blocks are rendered between messages
    // until one sounds.
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return render() > 0.0f; }));

    // The 100 blocks last about 0.53 s, well within the two seconds of the tone.
    std::vector<double> left;
    for (int block = 0; block < 100; ++block)
    {
        render();
        for (int i = 0; i < blockSize; ++i)
            left.push_back (buffer.getSample (0, i));
    }

    // Played without converting the rate, the tone would come out at 1000 * 48000 / 44100, about
    // 1088 Hz.
    EXPECT_NEAR (scratchtest::measureFrequency (left, 48000.0), 1000.0, 2.0);
    // The expected level is the tone's 0.5 times a gain of 0.501, about 0.2505.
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
    // The tagging node's element must be the last one written. The pointer leads into element, so
    // the edits below change what both reads get to see.
    auto* own = element.getChildByName ("ostrimanode");
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (element.getChildElement (element.getNumChildElements() - 1), own);
    // A new id and 9 rows differ from what the node has now, so a read that reached it would show
    // in both.
    own->setAttribute ("id", juce::Uuid().toString());
    for (auto* parameter : own->getChildWithTagNameIterator ("parameter"))
        if (parameter->getStringAttribute ("name") == "rows")
            parameter->setAttribute ("value", 9.0);

    const auto id = node.getId();
    VraktHistory history;
    // With a history the read counts as an undoable step, and the node has to keep its id and its
    // 15 rows. Without one, further down, the same element is applied in full.
    module->readAttributes (element, 0, &history);
    EXPECT_EQ (node.getId(), id);
    EXPECT_DOUBLE_EQ (node.getGrid().getRows().getValue(), 15.0);

    module->readAttributes (element, 0, nullptr);
    EXPECT_EQ (node.getId().toString(), own->getStringAttribute ("id"));
    EXPECT_DOUBLE_EQ (node.getGrid().getRows().getValue(), 9.0);
}

namespace
{
/** The resident set of the process, in bytes. */
std::size_t residentBytes()
{
    // The second field of statm is the resident set in pages, hence the page size. Where the file
    // is missing the text is empty and the result is 0.
    const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
    return (std::size_t) juce::StringArray::fromTokens (statm, " ", {})[1].getLargeIntValue() * (std::size_t) getpagesize();
}

bool isNumber (const juce::String& text)
{
    // At least one digit is required, so that a lone "-", "." or "e" stays text. An id with
    // letters other than e is not taken for a number.
    return text.isNotEmpty() && text.containsAnyOf ("0123456789") && text.containsOnly ("0123456789.-+eE");
}

/** Every numeric attribute below root (ids, paths and names are no numbers) set to the text. */
void setEveryNumber (juce::XmlElement& root, const juce::String& text)
{
    // Setting an attribute that exists replaces its value in place, so the count and the order
    // stay the same during the loop.
    for (int i = 0; i < root.getNumAttributes(); ++i)
        if (isNumber (root.getAttributeValue (i)))
            root.setAttribute (root.getAttributeName (i), text);

    for (auto* child : root.getChildIterator())
        setEveryNumber (*child, text);
}

struct RenderedPeak
{
    float peak = 0.0f;
    int nonFinite = 0;
};

/** Blocks with a note held and the needle swept, as scratchPeak renders them, counting every sample that is not finite. */
RenderedPeak renderChecked (VraktStudioFrame& frame)
{
    constexpr int blockSize = 256;
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    RenderedPeak result;

    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        addScratchGesture (midi, block, blockSize);

        buffer.clear();
        frame.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = buffer.getSample (c, i);

                // A value that is not finite is counted and kept out of the peak, where a NaN or
                // an infinity would spoil the maximum. Both channels are looked at.
                if (std::isfinite (x))
                    result.peak = juce::jmax (result.peak, std::abs (x));
                else
                    ++result.nonFinite;
            }
    }

    frame.releaseResources();
    return result;
}
} // namespace

// Host states with every number out of range or not finite: the instance plays them bounded and finite,
// without taking more memory than the state it came from, and a grid asking for two billion columns
// lays out no more than it can show.
TEST_F (TarnvelProTest, HostStatesWithEveryNumberOutOfRangePlayBoundedAndFinite)
{
    auto source = makeInstance();
    changeSettings (*source);
    const auto normal = juce::AudioProcessor::getXmlFromBinary (stateOf (*source).getData(), (int) stateOf (*source).getSize());
    ASSERT_NE (normal, nullptr);

    // What an instance adds to the resident set, measured while it lives. Freed memory stays with the
    // process, so each instance is measured from where the last left it.
    auto residentCost = [] (const juce::MemoryBlock& state, RenderedPeak& rendered)
    {
        // Read before the instance is made and again while it is alive, so the cost covers
        // construction, the state and 200 rendered blocks.
        const auto before = residentBytes();
        auto frame = makeInstance();
        frame->setStateInformation (state.getData(), (int) state.getSize());
        rendered = renderChecked (*frame);
        const auto after = residentBytes();
        // The sizes are unsigned: if the process shrank in the meantime, the plain difference
        // would wrap round to a huge number.
        return after > before ? after - before : std::size_t { 0 };
    };

    RenderedPeak normalRendered;
    // The yardstick for the mutated states: the same measurement with the unmodified state.
    const auto normalCost = residentCost (stateOf (*source), normalRendered);
    EXPECT_GT (normalRendered.peak, 0.01f) << "the sample plays";

    // 1e308 still fits a double but becomes infinite as a float, so it also tests the places where
    // a value is narrowed.
    for (const char* value : { "-1e308", "-1", "1e9", "1e308", "nan" })
    {
        SCOPED_TRACE (value);
        // Each value starts from a fresh copy, because a number once replaced by "nan" would no
        // longer be recognised as one.
        juce::XmlElement mutated (*normal);
        setEveryNumber (mutated, value);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (mutated, block);
        RenderedPeak rendered;
        // The limit below is twice the normal cost, or 32 MiB when an ordinary instance measured
        // less than 16 MiB.
        const auto cost = residentCost (block, rendered);

        EXPECT_EQ (rendered.nonFinite, 0);
        EXPECT_LE (rendered.peak, 4.0f);
#if ! defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer freed memory stays resident in its quarantine: no measure there.
        // An instance may live in memory an earlier test freed, so its own cost can read near zero: the
        // floor keeps that noise from failing a check meant for sizes that run away.
        EXPECT_LE (cost, 2 * juce::jmax (normalCost, std::size_t { 16 << 20 })) << "normal " << normalCost;
#else
        juce::ignoreUnused (cost, normalCost);
#endif
    }

    juce::XmlElement wide (*normal);
    int colsFound = 0;
    forEachElement (wide, "parameter", [&] (juce::XmlElement& e)
                    {
                        if (e.compareAttribute ("name", "cols"))
                        {
                            e.setAttribute ("value", 2147483647);
                            ++colsFound;
                        } });
    // Without this the test would pass on an unchanged state if the parameter were ever renamed.
    ASSERT_GT (colsFound, 0);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (wide, block);
    auto frame = makeInstance();
    frame->setStateInformation (block.getData(), (int) block.getSize());
    auto& grid = productOf (*frame).getExtendedModule()->getOstrima().getGrid();
    EXPECT_LE (grid.getColumnCount(), 3);
    EXPECT_LE (grid.getColumns().size(), 3);
}

// Offline renders prepare for blocks of up to about a million frames; oversampled, a block is then far
// longer than the analysers' ring. Whatever the instrument renders feeds both views whole; a block it
// refuses (over the oversampler's frame bound) stays silent and sizes nothing.
TEST_F (TarnvelProTest, BlocksOfEveryPreparedSizeRenderFiniteAtEveryFactorWithoutAllocating)
{
    auto frame = makeInstance();
    changeSettings (*frame);
    auto& overSampler = overSamplerOf (*frame);
    auto& eq = productOf (*frame).getExtendedModule()->getEq();
    constexpr double rate = 48000.0;

    // A band of each phase, so that the scene's own buffers and the spectral feed see the blocks too.
    for (const bool linear : { false, true })
    {
        // The phase is set right after the band is added, so that the scene holds one band of each
        // kind through all the cases.
        auto* band = eq.getScene().addBand (nullptr, (int) (linear ? BandType::lowShelf : BandType::peak), 0.5, 0.4);
        band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
    }

    for (int ratio = 0; ratio <= 6; ++ratio)
    {
        overSampler.ratio.setValue (ratio, nullptr, {}, true);

        for (const int blockSize : { 1, 1100, 8192, 65537, 100000, 1048576 })
        {
            // Prepared again for each pair of ratio and size, after the ratio has been set, as
            // both decide how long the oversampled block gets.
            frame->setRateAndBufferSizeDetails (rate, blockSize);
            frame->prepareToPlay (rate, blockSize);
            const int factor = overSampler.getFactor();
            // Asks the instrument's own bound whether this block will be rendered; the checks on
            // the peak and the frame counts below depend on the answer.
            const bool rendered = MultiOverSampler::fitsFrameBound (blockSize, factor);
            SCOPED_TRACE (juce::String (blockSize) + " frames at x" + juce::String (factor));

            // Long blocks cost time in every pass CI makes: one of them shows as much as three, and the
            // ring's count carries over, so each case starts at another slot.
            const int numBlocks = (juce::int64) blockSize * factor > 65536 ? 1 : 3;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::size_t allocations = 0;
            bool finite = true;
            float peak = 0.0f;
            // The analysers' counts are not reset between cases, so the checks compare the growth
            // since this point.
            const auto preBefore = eq.getPreView().getAnalyser().getFramesWritten();
            const auto postBefore = eq.getPostView().getAnalyser().getFramesWritten();

            for (int block = 0; block < numBlocks; ++block)
            {
                // The needle swept by at most 64 events a block: the host's buffer inserts each in order.
                midi.clear();
                // Short blocks get an event every 64 frames. A block of 1048576 frames gets one
                // every 16384.
                const int step = juce::jmax (64, blockSize / 64);

                if (block == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

                for (int i = 0; i < blockSize; i += step)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 4 + i / step) % 128), i);

                buffer.clear();
                {
                    const vrakt::test::ScopedAllocationCounter counter;
                    frame->processBlock (buffer, midi);
                    allocations += counter.getCount();
                }

                for (int c = 0; c < 2; ++c)
                {
                    const auto magnitude = buffer.getMagnitude (c, 0, blockSize);
                    finite = finite && std::isfinite (magnitude);
                    peak = juce::jmax (peak, magnitude);
                }
            }

            EXPECT_EQ (allocations, 0u);
            EXPECT_TRUE (finite);
            EXPECT_LE (peak, 4.0f);

            // A refused block has to come out as exact silence over its whole length.
            if (! rendered)
                EXPECT_EQ (peak, 0.0f);

            // Both views count oversampled frames, and must get all of them or none: three
            // rendered blocks of 8192 frames at a factor of 2 add 49152 to each count.
            const juce::int64 fed = rendered ? (juce::int64) numBlocks * blockSize * factor : 0;
            EXPECT_EQ (eq.getPreView().getAnalyser().getFramesWritten() - preBefore, fed);
            EXPECT_EQ (eq.getPostView().getAnalyser().getFramesWritten() - postBefore, fed);
        }
    }
}
