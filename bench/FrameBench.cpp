// What the studio frame's audio path costs around its node: a block through VraktStudioFrame::processBlock
// with a trivial root node, against calling that node's own processBlock directly, at several block sizes
// and with 0 or 64 host MIDI events per block.

#include "framework/frame/VraktStudioFrame.h"

#include <benchmark/benchmark.h>

namespace
{
/** Writes a constant into both output channels; reads the number of MIDI events it was given. */
class TrivialNode final : public AudioNode
{
public:
    TrivialNode()
        : AudioNode ("trivial")
    {
        addPort (midiIn);
        addPort (audioOut);
    }

    void processBlock() override
    {
        benchmark::DoNotOptimize (midiIn.getMidiBuffer().getNumEvents());

        for (int c = 0; c < 2; ++c)
        {
            auto& channel = audioOut.getBuffer().getChannel (c);
            juce::FloatVectorOperations::fill (channel.data, 0.25f, channel.size);
            ++channel.feedCount;
        }
    }

    MidiPort midiIn { &inputPorts, NodePort::inputDirection };
    AudioPort audioOut { &outputPorts, NodePort::outputDirection };
};

class TrivialProduct final : public Product
{
public:
    explicit TrivialProduct (VraktStudioFrame& frame)
        : Product (&frame, "FrameBench")
    {
        frame.setAudioOutputPort (&node.audioOut);
        frame.setMidiInputPort (&node.midiIn);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    TrivialNode node;
};

/** The block's events, made once: both sides refill their buffer from it by a plain byte copy, so that
    building MIDI messages does not hide what the frame costs. */
juce::MidiBuffer makeEvents (int count, int blockSize)
{
    juce::MidiBuffer events;

    for (int i = 0; i < count; ++i)
        events.addEvent (juce::MidiMessage::controllerEvent (1, 16, i & 127), (i * blockSize) / juce::jmax (1, count));

    return events;
}

void refill (juce::MidiBuffer& midi, const juce::MidiBuffer& events)
{
    midi.data.clearQuick();
    midi.data.addArray (events.data);
}

void FrameProcessBlock_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);

    VraktStudioFrame frame;
    new TrivialProduct (frame);
    frame.setRateAndBufferSizeDetails (48000.0, blockSize);
    frame.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto events = makeEvents ((int) state.range (1), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    frame.getMidiInputPort()->getMidiBuffer().ensureSize (4096);

    for (auto _ : state)
    {
        refill (midi, events);
        frame.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }
}

void FrameProcessBlock_Reference (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);

    TrivialNode node;
    node.reserveBlockSize (blockSize);
    node.prepareBlock (blockSize);
    const auto events = makeEvents ((int) state.range (1), blockSize);
    auto& midi = node.midiIn.getMidiBuffer();

    for (auto _ : state)
    {
        refill (midi, events);
        node.processBlock();
        benchmark::DoNotOptimize (node.audioOut.getBuffer().getChannel (1).data);
    }
}

void blockSizesAndEvents (benchmark::internal::Benchmark* b)
{
    for (const int events : { 0, 64 })
        for (const int blockSize : { 32, 128, 512, 2048 })
            b->Args ({ blockSize, events });
}
} // namespace

BENCHMARK (FrameProcessBlock_Ours)->Apply (blockSizesAndEvents);
BENCHMARK (FrameProcessBlock_Reference)->Apply (blockSizesAndEvents);
