/*
 * Plays an instrument made by createPluginFilter with its editor open and checks that the MeterGUI
 * components inside that editor light up. The fixture fills the common data folder and the default
 * state first, then makes the processor and the editor, and TearDown takes them apart in reverse.
 * The test alternates renderBlock, which sends MIDI and records the peak, with pumping the message
 * queue, so audio and painting take turns on one thread. The meters are judged by their painted
 * pixels, not by a value read from them.
 */
#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/GuiTestSupport.h"
#include "framework/gui/widgets/MeterGUI.h"
#include "support/InstrumentDefaultState.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 480;

/** The instrument a host makes through the plug-in's factory, from a default state with a sample,
    its editor open. */
class TarnvelProPlaying : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        vrakt::test::ignoreXErrors();
        ASSERT_TRUE (juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (folders.getCommon()));

        ASSERT_TRUE (vrakt::test::writeInstrumentDefaultState (folders).existsAsFile());

        processor.reset (createPluginFilter());
        ASSERT_NE (processor, nullptr);
        processor->setPlayConfigDetails (0, 2, hostRate, blockSize);
        processor->prepareToPlay (hostRate, blockSize);

        editor.reset (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setSize (1100, 760);
        editor->addToDesktop (0);
        editor->setVisible (true);
        vrakt::test::pumpPendingMessages();
    }

    void TearDown() override
    {
        // The editor refers to its processor, so it has to go first.
        editor.reset();
        processor->releaseResources();
        processor.reset();
        MessageLoopTest::TearDown();
        SalvikFileList::deleteInstance();
    }

    /** Gate down, then the needle swept by its controller every 64 samples. */
    void renderBlock (int block)
    {
        juce::MidiBuffer midi;

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

        // The offsets 0, 64 up to 448 make 8 events per block, hence block * 8 in the value: block
        // 0 sends 0 to 7, block 15 sends 120 to 127 and block 16 starts again at 0.
        for (int i = 0; i < blockSize; i += 64)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 8 + i / 64) % 128), i);

        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        processor->processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
    }

    juce::Array<MeterGUI*> meters() const
    {
        juce::Array<MeterGUI*> found;
        // A std::function, because the lambda has to call itself by name.
        const std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            if (auto* m = dynamic_cast<MeterGUI*> (&c))
                found.add (m);

            for (auto* child : c.getChildren())
                collect (*child);
        };

        collect (*editor);
        return found;
    }

    /** Pixels of the meter's bars: anything brighter than its dark background outside the text. */
    static int litBarPixels (MeterGUI& meter)
    {
        const auto image = vrakt::test::paintInto (meter);
        // The middle 100 columns are left out as text. An image 300 wide counts columns 0 to 99
        // and 200 to 299; one of 100 or less would count nothing.
        const int textLeft = (image.getWidth() - 100) / 2, textRight = textLeft + 100;
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((x < textLeft || x >= textRight) && image.getPixelAt (x, y).getBrightness() > 0.3f)
                    ++lit;

        return lit;
    }

    vrakt::test::TempMakerFolders folders;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    float peak = 0.0f;
};
} // namespace

TEST_F (TarnvelProPlaying, TheEqMeterShowsTheLevelWithinHalfASecondOfAudio)
{
    const auto shown = meters();
    ASSERT_FALSE (shown.isEmpty()) << "the EQ's meter is part of the editor";

    for (auto* m : shown)
    {
        m->setSize (300, 20);
        EXPECT_EQ (litBarPixels (*m), 0) << "silent before any audio";
    }

    // Half a second of audio, the message thread running between the blocks as a host's would.
    const int blocks = (int) (0.5 * hostRate) / blockSize;

    // 24000 samples in blocks of 480 make 50 rounds.
    for (int block = 0; block < blocks; ++block)
    {
        renderBlock (block);
        vrakt::test::pumpPendingMessages();
    }

    // Checked before the meters, so that a silent instrument is not mistaken for a meter that
    // stands still.
    ASSERT_GT (peak, 0.05f) << "the instrument played";
    vrakt::test::saveCapture (vrakt::test::paintInto (*shown.getFirst()), "eq-meter-playing");

    for (auto* m : shown)
        EXPECT_GT (litBarPixels (*m), 100) << "the meter moved off -inf";
}
