#include "modules/scratch/TriggerVoice.h"

#include "modules/scratch/CatmullRom.h"

#include <cmath>

namespace
{
// Neither smoother is given a rate: their speeds are their weights at 44.1 kHz.
constexpr double smootherRate = 44100.0;
} // namespace

TriggerVoice::TriggerVoice()
{
    envelope.getSpeedParameter().setValue (0.1, nullptr, {}, true);
    rate.getSpeedParameter().setValue (0.001, nullptr, {}, true);
    rateWeight = rate.getA();
}

TriggerVoice::~TriggerVoice() = default;

double TriggerVoice::rateSpeedFor (double attack, double processingRate) noexcept
{
    const double b = juce::jmax (0.0, attack);
    const double timeConstant = b * b * b * b * processingRate * 0.5;
    return timeConstant > 0.0 && std::isfinite (timeConstant) ? 1.0 - std::exp (-1.0 / timeConstant) : 1.0;
}

void TriggerVoice::start (double startFrame, double endFrame, int length, double rateTarget, double rateSpeed) noexcept
{
    const double limit = juce::jmax (0, length);
    end = std::isfinite (endFrame) ? juce::jlimit (0.0, limit, endFrame) : 0.0;
    position = std::isfinite (startFrame) ? juce::jlimit (0.0, end, startFrame) : end;

    envelope.setValue (0.0);
    envelope.setTarget (1.0);
    rate.setValue (0.0);
    rate.setTarget (std::isfinite (rateTarget) ? juce::jmax (0.0, rateTarget) : 0.0);
    // The speed changes on the audio thread, where the speed parameter may not be set: the weight it
    // would give is kept here.
    rateWeight = DeZipper::targetWeightFor (rateSpeed, smootherRate);
}

void TriggerVoice::release() noexcept
{
    envelope.setTarget (0.0);
}

void TriggerVoice::stop() noexcept
{
    position = end = 0.0;
}

void TriggerVoice::render (TwoLane* out, int numFrames, const float* left, const float* right, int length) noexcept
{
    // A shorter sample than the one the voice started on ends it at its own end.
    const double stopAt = juce::jmin (end, (double) juce::jmax (0, length));

    if (position >= stopAt || left == nullptr || right == nullptr)
        return;

    for (int frame = 0; frame < numFrames && position < stopAt; ++frame)
    {
        const int i = (int) position;
        const double t = position - i;
        const double l = catmullRom (left[i], left[i + 1], left[i + 2], left[i + 3], t);
        const double r = catmullRom (right[i], right[i + 1], right[i + 2], right[i + 3], t);
        const double gain = envelope.step();
        out[frame] += TwoLane (gain * r, gain * l);

        rate.setValue (DeZipper::step (rate.getValue(), rate.getTarget(), rateWeight, 1.0 - rateWeight));
        position += rate.getValue();
    }
}
