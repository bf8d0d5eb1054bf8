#pragma once

#include "IsolatedRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrakt::bench
{
/** Which instrument a measurement makes: the product from the plug-in's factory, or the reference. */
enum class Instrument
{
    ours,
    reference
};

/** Fresh common and user maker folders for the instances this process makes (VRAKT_COMMON_DIR and
    VRAKT_USER_DIR point there while it lives), with the shipped shared data in the common one, as an
    installed plug-in finds it. */
class BenchMakerFolders final
{
public:
    BenchMakerFolders();
    ~BenchMakerFolders();

    juce::File getCommon() const { return root.getChildFile ("common"); }
    juce::File getUser() const { return root.getChildFile ("user"); }

    /** Makes the product start with a tone on its slot, the needle on controller 16, for audio that
        sounds (what renderBlock plays). */
    void writePlayingDefaultPreset() const;

    /** Puts the 100 000-file synthetic catalogue where the product opens its default catalogue. */
    void useSyntheticCatalogue() const;

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (BenchMakerFolders)
};

constexpr double hostRate = 48000.0;
constexpr int hostBlock = 256;

/** An instance as a host makes and prepares it (no inputs, stereo out, 48 kHz / 256). */
std::unique_ptr<juce::AudioProcessor> makeInstance (Instrument instrument);

/** Renders block number `block` of a take: a note on at its start, then the needle moved by controller 16. */
void renderBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int block);

/** Registers the pair "<thing>_Ours/<arg>" and "<thing>_Reference/<arg>", each measured in a process of its own. */
bool addIsolatedPair (const std::string& thing, int arg, const std::function<Figures (Instrument)>& measure);
} // namespace vrakt::bench
