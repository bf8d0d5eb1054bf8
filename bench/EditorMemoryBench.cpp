// What the product's editor costs in memory: opened inside a host's wrapper, painted, closed, with
// audio running before and while it is open, against JUCE's generic editor of a one-parameter
// processor. Counters in MB of the process's resident memory: "addedMB" while the first editor is
// open, "leftMB" after it closed (the instance stays), "leftAfterAllMB" after every timed open and
// close too (what repeated opening leaves, as a host's many instances do); "heapAddedMB" and
// "heapLeftMB" the same for the heap. heldBytes, whose ratio is printed, is the resident memory the
// first editor added. The time is one open, paint and close.

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/look/MappedImage.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

namespace
{
double residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", {});
    return (double) fields[1].getLargeIntValue() * (double) ::sysconf (_SC_PAGESIZE);
}

double heapBytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

constexpr double megabyte = 1024.0 * 1024.0;

/** The smallest processor a host could show: one gain, JUCE's generic editor. */
class OneParameterProcessor final : public juce::AudioProcessor
{
public:
    OneParameterProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        addParameter (new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "one parameter"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** The processor's editor as a host shows it: inside a component of the host's own, so that the
    editor's buffered image is used as in a window. */
struct HostWindow
{
    explicit HostWindow (juce::AudioProcessor& processor)
        : editor (processor.createEditorIfNeeded())
    {
        wrapper.setSize (editor->getWidth(), editor->getHeight());
        wrapper.addAndMakeVisible (*editor);
    }

    /** What the window's peer would draw, into an image of pixels outside the heap: neither the peer's
        backing store (the same for any editor of the size) nor the bench's own picture counts. */
    void paintNow()
    {
        juce::Image image (juce::Image::ARGB, wrapper.getWidth(), wrapper.getHeight(), true, MappedImageType());
        juce::Graphics g (image);
        wrapper.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image);
    }

    void close() { editor.reset(); }

    juce::Component wrapper;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Opens the processor's editor, paints it, closes it. */
void openPaintClose (juce::AudioProcessor& processor)
{
    HostWindow window (processor);
    window.paintNow();
    window.close();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** Audio through the processor, so that views fed from it have something to show. */
void render (juce::AudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

void measureEditor (benchmark::State& state, juce::AudioProcessor& processor)
{
    {
        // JUCE's own fonts and glyph caches, which every editor of the process shares, are made first.
        juce::Slider slider;
        juce::Label label ({}, "0.5 Gain");
        slider.setBounds (0, 0, 300, 30);
        label.setBounds (0, 0, 300, 30);
        juce::Image image (juce::Image::ARGB, 300, 30, true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
        label.paintEntireComponent (g, false);
    }

    processor.setPlayConfigDetails (0, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    render (processor, 100);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto residentBefore = residentBytes();
    const auto heapBefore = heapBytes();
    double residentOpen = 0.0, heapOpen = 0.0;

    {
        HostWindow window (processor);
        window.paintNow();

        for (int i = 0; i < 10; ++i)
        {
            render (processor, 20);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            window.paintNow();
        }

        residentOpen = residentBytes();
        heapOpen = heapBytes();
        window.close();
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    state.counters["addedMB"] = (residentOpen - residentBefore) / megabyte;
    state.counters["leftMB"] = (residentBytes() - residentBefore) / megabyte;
    state.counters["heapAddedMB"] = (heapOpen - heapBefore) / megabyte;
    state.counters["heapLeftMB"] = (heapBytes() - heapBefore) / megabyte;
    state.counters["heldBytes"] = residentOpen - residentBefore;

    for (auto _ : state)
        openPaintClose (processor);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    state.counters["leftAfterAllMB"] = (residentBytes() - residentBefore) / megabyte;
    processor.releaseResources();
}

void EditorMemory_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::createTempFile ("vrakt-editor-bench");
    ::setenv ("VRAKT_COMMON_DIR", folder.getChildFile ("common").getFullPathName().toRawUTF8(), 1);
    ::setenv ("VRAKT_USER_DIR", folder.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
    ScratchEditorLayer::install();

    {
        VraktStudioFrame frame;
        new TarnvelPro (&frame);
        frame.setEditorSize (960, 768);
        measureEditor (state, frame);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    folder.deleteRecursively();
}

void EditorMemory_Reference (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    OneParameterProcessor processor;
    measureEditor (state, processor);
}
} // namespace

BENCHMARK (EditorMemory_Ours)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorMemory_Reference)->Arg (1)->Unit (benchmark::kMillisecond);
