#pragma once

#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/frame/LayoutStore.h"
#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/layout/UIStateSource.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"
#include "support/MessageLoopFixture.h"

namespace vrakt::test
{
/** The store is made before the provider that points at it. */
struct StoreHolder
{
    LayoutStore layoutStore;
};

/** What an editor's root offers the views inside it: a history, layout slots and UI state. */
struct ViewRoot final : public StoreHolder,
                        public juce::Component,
                        public LayoutSlotProvider,
                        public HistorySource,
                        public UIStateSource
{
    ViewRoot()
        : LayoutSlotProvider (&layoutStore, this)
    {
        // As the frame's editor sets it for everything inside.
        setLookAndFeel (DrommelLook::getInstance());
    }

    ~ViewRoot() override { setLookAndFeel (nullptr); }

    VraktHistory* getHistory() override { return &history; }
    juce::XmlElement* getUIStateElement() override { return &uiState; }

    /** On the desktop, so that gestures go through its peer. */
    void show (int w, int h)
    {
        setBounds (0, 0, w, h);
        addToDesktop (0);
        setVisible (true);
    }

    VraktHistory history;
    juce::XmlElement uiState { "uistate" };
};

/** A folder of its own for the test's files. */
struct FileFolder
{
    FileFolder() { folder.createDirectory(); }
    ~FileFolder() { folder.deleteRecursively(); }

    /** A WAV file of two channels: channel c is a sine of amplitude amplitudes[c]. */
    juce::File writeWav (const juce::String& name, int length, std::array<float, 2> amplitudes = { 0.8f, 0.4f }, double rate = 44100.0) const
    {
        const auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::AudioBuffer<float> samples (2, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                samples.setSample (c, i, amplitudes[(size_t) c] * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, length);
        return file;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sampleviews", "");
};

/** The framework's audio formats, registered once. */
inline void registerFormats()
{
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
}
} // namespace vrakt::test
