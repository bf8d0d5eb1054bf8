#pragma once

#include "framework/model/OnOffParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

class VraktHistory;

/** A MIDI assignment: the controller or note number that plays one function of the instrument, which it
    can learn from the next matching message.

    learn and handle run on the audio thread and touch only atomics; what they change is announced by a
    change message a little later on the message thread, since posting one from the audio thread may
    allocate. The view sets the number and the learning flag from the message thread. */
class LearnableController final : public juce::ChangeBroadcaster,
                                  private juce::Timer
{
public:
    explicit LearnableController (int defaultNumber);
    ~LearnableController() override;

    /** While learning: takes the number, clamped to 0 .. 127, and stops learning. */
    void learn (int newNumber) noexcept;
    bool matches (int candidate) const noexcept { return candidate == number.load(); }

    /** Learns from the message's number, then, on a match, keeps the value; answers the match. */
    bool handle (int messageNumber, int messageValue) noexcept;

    /** 0 .. 127; each sends a change message. */
    void setNumber (int newNumber);
    void setLearning (bool shouldLearn);

    int getNumber() const noexcept { return number.load(); }
    int getValue() const noexcept { return value.load(); }
    bool isLearning() const noexcept { return learning.load(); }

    void writeNumber (juce::XmlElement& element, const juce::Identifier& attribute) const;

    /** Keeps the number when the attribute is missing, clamps it to 0 .. 127 and sends a change message. */
    void readNumber (const juce::XmlElement& element, const juce::Identifier& attribute);

    static constexpr int maxNumber = 127;

private:
    void timerCallback() override;
    void announce() noexcept { changed.store (true); }

    std::atomic<int> value { 0 }, number;
    std::atomic<bool> learning { false }, changed { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (LearnableController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnableController)
};

/** The four assignments that play the scratch instrument (needle, crossfader, gate key, trigger key)
    and what one MIDI message does to them, on any channel. */
class ScratchControllers final
{
public:
    ScratchControllers();
    ~ScratchControllers();

    /** What the controllers drive. */
    struct Performer
    {
        virtual ~Performer() = default;

        /** 0 .. 1 across the needle's window. */
        virtual void setNeedle (double position) = 0;
        virtual void setGainTarget (double gain) = 0;
        virtual void startTrigger (double velocity) { juce::ignoreUnused (velocity); }
        virtual void releaseTrigger() {}
    };

    enum class Rows
    {
        needleOnly, // the plain scratch node
        all
    };

    /** Applies one message, learning before matching, so that the message that teaches a number also
        acts at once. Audio thread: allocates nothing. */
    void handleMidiMessage (const juce::MidiMessage& message, Performer& performer, bool invertGate, Rows rows = Rows::all) noexcept;

    /** A channel message (status 0x80 to 0xef) of exactly the length its status calls for, with every
        data byte below 0x80. Anything else is dropped before its bytes are read as a message. */
    static bool isWholeChannelMessage (const juce::uint8* data, int numBytes) noexcept;

    /** "controller", "xFader", "muterKey", "playKey" and the "14bit midi" switch's element. */
    void writeAttributes (juce::XmlElement& element, int flags) const;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history);

    LearnableController needle { 1 }, crossfader { 2 }, gate { 36 }, trigger { 38 };

    /** With it on, the needle controller n is the coarse half of a fourteen-bit value whose fine half is
        controller n + 32 (for n below 32). */
    OnOffParameter fourteenBitMidi { "14bit midi", false };

    static constexpr double sevenBitRange = 127.0;
    static constexpr double fourteenBitRange = 16383.0;

private:
    void handleController (int number, int value, Performer& performer, Rows rows) noexcept;
    void handleNote (int note, int velocity, bool isOn, Performer& performer, bool invertGate) noexcept;
    bool needleIsFourteenBit() const noexcept;

    int needleCoarse = 0; // the last coarse value, for the fine one that follows it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratchControllers)
};
