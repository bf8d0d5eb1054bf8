// What an open editor costs its process: CPU and repaints with the editor idle, with and without audio,
// and the memory the first editor adds and leaves behind; each in a fresh process of its own, against
// JUCE's generic editor of a one-parameter instrument measured the same way.

#include "BenchInstances.h"
#include "IsolatedRun.h"
#include "ProcessFigures.h"

#include <X11/Xlib.h>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
using namespace vrakt::bench;
namespace figures = ProcessFigures;

constexpr int measuredSeconds = 3;

/** The X display the editors open on; throws a skip where there is none. Xvfb runs no window
    manager, so the atoms one would make do not exist and JUCE's peers would set window properties
    under atom 0: made here before JUCE opens its own connection, they exist while this one lasts. */
class EditorDisplay final
{
public:
    EditorDisplay()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            throw SkipMeasurement { "no X display to open an editor on (run under xvfb-run -a)" };

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    ~EditorDisplay() { XCloseDisplay (display); }

private:
    ::Display* display;

    JUCE_DECLARE_NON_COPYABLE (EditorDisplay)
};

/** A see-through layer over a whole window that counts its paints and the pixels they cover. */
class PaintCounter final : public juce::Component
{
public:
    PaintCounter()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        pixels += (double) g.getClipBounds().getWidth() * g.getClipBounds().getHeight();
    }

    void reset()
    {
        paints = 0;
        pixels = 0.0;
    }

    int paints = 0;
    double pixels = 0.0;
};

/** A host's window around an editor, kept at the editor's size, with the counter on top. */
class HostWindow final : public juce::Component, private juce::ComponentListener
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& e)
        : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        addAndMakeVisible (counter);
        editor.addComponentListener (this);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);

        if (getPeer() == nullptr)
            throw std::runtime_error ("the editor's window has no peer");
    }

    ~HostWindow() override { editor.removeComponentListener (this); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void resized() override
    {
        editor.setTopLeftPosition (0, 0);
        counter.setBounds (getLocalBounds());
    }

    PaintCounter counter;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (editor.getWidth(), editor.getHeight());
    }

    juce::AudioProcessorEditor& editor;
};

/** Calls processBlock as a host's audio thread does at 48 kHz / 256, paced in real time. */
class HostAudio final
{
public:
    explicit HostAudio (juce::AudioProcessor& p)
        : processor (p)
        , thread ([this]
                  { run(); })
    {
    }

    ~HostAudio()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, hostBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto period = std::chrono::duration<double> (hostBlock / hostRate);
        auto next = std::chrono::steady_clock::now();

        for (int block = 0; ! stop; ++block)
        {
            renderBlock (processor, buffer, midi, block);
            peak = juce::jmax (peak.load(), buffer.getMagnitude (0, hostBlock));
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

public:
    /** The loudest sample rendered, to show that the take sounds. */
    std::atomic<float> peak { 0.0f };

private:
    juce::AudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The editor of the processor, opened in a host window; answers once it has painted the first time. */
struct OpenEditor
{
    explicit OpenEditor (juce::AudioProcessor& processor)
        : editor (processor.createEditorIfNeeded())
    {
        if (editor == nullptr)
            throw std::runtime_error ("the instance made no editor");

        window = std::make_unique<HostWindow> (*editor);

        for (int waited = 0; window->counter.paints == 0; ++waited)
        {
            if (waited > 10000)
                throw std::runtime_error ("the editor never painted");

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

    ~OpenEditor()
    {
        window.reset();
        editor.reset();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
};

/** The process's CPU over the measured time, as a share of one core. */
double cpuShareOver (int seconds)
{
    const auto cpu = figures::cpuSeconds();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    figures::pumpFor (seconds * 1000);
    return (figures::cpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - start) * 0.001);
}

/** The instance with its tone on the slot, first without an editor, then with the editor open (after
    a second to settle), each for the measured time, audio running throughout or not at all. */
Figures measureEditorCpu (Instrument instrument, bool withAudio)
{
    const EditorDisplay display;
    const juce::ScopedJuceInitialiser_GUI gui;
    BenchMakerFolders folders;
    folders.writePlayingDefaultPreset();
    auto processor = makeInstance (instrument);
    std::unique_ptr<HostAudio> audio;

    if (withAudio)
        audio = std::make_unique<HostAudio> (*processor);

    figures::pumpFor (1000);
    const auto withoutEditor = cpuShareOver (measuredSeconds);

    Figures result;
    {
        OpenEditor open (*processor);
        auto& counter = open.window->counter;
        figures::pumpFor (1000);
        result["repaintsFirstSecond"] = counter.paints;
        result["editorWidth"] = open.editor->getWidth();
        result["editorHeight"] = open.editor->getHeight();
        counter.reset();

        const auto cpu = figures::cpuSeconds();
        const auto share = cpuShareOver (measuredSeconds);
        result["manualSeconds"] = figures::cpuSeconds() - cpu;
        result["cpuShare"] = share;
        result["cpuShareWithoutEditor"] = withoutEditor;
        result["editorCpuShare"] = share - withoutEditor;
        result["repaintsPerSecond"] = counter.paints / (double) measuredSeconds;
        result["paintedPixelsPerSecond"] = counter.pixels / (double) measuredSeconds;
    }

    if (audio != nullptr)
        result["outputPeak"] = audio->peak;

    audio.reset();
    processor->releaseResources();
    return result;
}

/** The pixels of the images that components under the editor keep of themselves (buffered to an
    image), at four bytes each: what the layout asks to be held, whatever else the editor holds. */
double bufferedImageBytes (juce::Component& c)
{
    double bytes = c.getCachedComponentImage() != nullptr ? 4.0 * c.getWidth() * c.getHeight() : 0.0;

    for (auto* child : c.getChildren())
        bytes += bufferedImageBytes (*child);

    return bytes;
}

/** The resident memory the first editor adds once it has painted and settled, and what is left a
    second after it closed; the times to the first paint of that editor and of a second one. */
Figures measureEditorMemory (Instrument instrument)
{
    const EditorDisplay display;
    const juce::ScopedJuceInitialiser_GUI gui;
    BenchMakerFolders folders;
    auto processor = makeInstance (instrument);
    figures::pumpFor (1000);
    const auto before = figures::residentBytes();

    Figures result;
    auto start = juce::Time::getMillisecondCounterHiRes();
    auto open = std::make_unique<OpenEditor> (*processor);
    result["openColdSeconds"] = result["manualSeconds"] = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    figures::pumpFor (1000);
    result["addedBytes"] = figures::residentBytes() - before;
    result["bufferedImageBytes"] = bufferedImageBytes (*open->editor);

    open.reset();
    figures::pumpFor (1000);
    result["keptBytes"] = figures::residentBytes() - before;

    start = juce::Time::getMillisecondCounterHiRes();
    open = std::make_unique<OpenEditor> (*processor);
    result["openWarmSeconds"] = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    open.reset();
    figures::pumpFor (200);

    processor->releaseResources();
    return result;
}

Figures measureEditorIdle (Instrument instrument) { return measureEditorCpu (instrument, false); }
Figures measureEditorWithAudio (Instrument instrument) { return measureEditorCpu (instrument, true); }

const bool registered = addIsolatedPair ("EditorIdle", measuredSeconds, measureEditorIdle)
                        && addIsolatedPair ("EditorWithAudio", measuredSeconds, measureEditorWithAudio)
                        && addIsolatedPair ("FirstEditorMemory", 1, measureEditorMemory);
} // namespace
