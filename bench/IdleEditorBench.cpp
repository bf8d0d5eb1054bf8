// The instrument's editor open on screen and idle, no audio: the CPU time the whole process spends per
// second of message loop, against a generic editor of a one-parameter processor (goal: at most 1.5
// times the reference). "paints" counts the paints per second after the first one. Both need a
// display; without one (run them under xvfb-run) they are skipped.

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/frame/VraktStudioFrame.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

#include <X11/Xlib.h>

namespace
{
/** Xvfb runs no window manager: the errors of requests meant for one pass, as JUCE's standalone
    lets them pass. */
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

/** Lays itself over a window and counts how often any part of it is painted. */
struct PaintCounter final : public juce::Component
{
    PaintCounter()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    void paint (juce::Graphics&) override { ++paints; }

    int paints = 0;
};

/** Whether a display is there to open windows on; without one the benchmark is skipped. */
bool hasDisplay (benchmark::State& state)
{
    XSetErrorHandler (ignoreXError);

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;

    state.SkipWithError ("no display");
    return false;
}

/** Fresh maker folders for the instrument, so that it reads and writes nothing of the user's. */
struct ScratchFolders
{
    ScratchFolders()
    {
        root.createDirectory();
        common.createDirectory();
        user.createDirectory();
        setenv ("VRAKT_COMMON_DIR", common.getFullPathName().toRawUTF8(), 1);
        setenv ("VRAKT_USER_DIR", user.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchFolders()
    {
        unsetenv ("VRAKT_COMMON_DIR");
        unsetenv ("VRAKT_USER_DIR");
        root.deleteRecursively();
    }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vrakt-idle-editor", {});
    juce::File common = root.getChildFile ("common"), user = root.getChildFile ("user");
};

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** Shows the editor, lets it settle for a second, then pumps one second per iteration. */
void measureIdle (benchmark::State& state, juce::Component& editor)
{
    PaintCounter counter;
    editor.addAndMakeVisible (counter);
    counter.setBounds (editor.getLocalBounds());
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    pumpFor (1000);
    counter.paints = 0;
    int seconds = 0;

    for (auto _ : state)
    {
        pumpFor (1000);
        ++seconds;
    }

    state.counters["paints"] = seconds > 0 ? (double) counter.paints / seconds : 0.0;
    editor.removeFromDesktop();
    editor.removeChildComponent (&counter);
}

void IdleEditor_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    if (! hasDisplay (state))
        return;

    ScratchFolders folders;
    ScratchEditorLayer::install();
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();

    {
        VraktStudioFrame frame;
        new TarnvelPro (&frame);
        frame.setEditorSize (900, 556);
        std::unique_ptr<juce::AudioProcessorEditor> editor (frame.createEditor());

        if (editor == nullptr)
        {
            state.SkipWithError ("no editor");
            return;
        }

        editor->setSize (900, 556);
        measureIdle (state, *editor);
        editor.reset();
        pumpFor (50);
    }
}

/** A processor of one gain parameter that passes audio through. */
class OneParameterProcessor final : public juce::AudioProcessor
{
public:
    OneParameterProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter (new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "OneParameter"; }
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

void IdleEditor_Reference (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    if (! hasDisplay (state))
        return;

    OneParameterProcessor processor;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setSize (900, 556);
        measureIdle (state, *editor);
    }

    pumpFor (50);
}
} // namespace

BENCHMARK (IdleEditor_Ours)->Arg (900)->Iterations (5)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond);
BENCHMARK (IdleEditor_Reference)->Arg (900)->Iterations (5)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond);
