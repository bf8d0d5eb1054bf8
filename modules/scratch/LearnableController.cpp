/*
 * Turns MIDI messages into moves of the scratch instrument. A controller or note is offered to the
 * assignments of its kind; one that is learning adopts the number first, and one that matches
 * keeps the value and lets the Performer call go out. This runs on the audio thread, where an
 * assignment only raises a flag, which its timer later turns into a change message for the views.
 * The numbers and the fourteen-bit switch are saved to and restored from one XML element.
 */
#include "modules/scratch/LearnableController.h"

#include "framework/model/VraktHistory.h"

namespace
{
// How soon a change made on the audio thread reaches the views.
constexpr int announceIntervalMs = 30;

// A fourteen-bit controller's fine half is sent on the controller 32 above its coarse half.
constexpr int fineControllerOffset = 32;
} // namespace

LearnableController::LearnableController (int defaultNumber)
    : number (juce::jlimit (0, maxNumber, defaultNumber))
{
    startTimer (announceIntervalMs);
}

LearnableController::~LearnableController()
{
    // Stopped first, so that no callback finds the object half destroyed.
    stopTimer();
    // Weak references held elsewhere turn null here, while the members still exist.
    masterReference.clear();
}

void LearnableController::learn (int newNumber) noexcept
{
    if (! learning.load())
        return;

    // As setNumber keeps it: a number outside 0 .. 127 would never match a real message.
    number = juce::jlimit (0, maxNumber, newNumber);
    // Cleared after the number is stored, so that a view that sees learning finished also sees the
    // new number.
    learning = false;
    announce();
}

bool LearnableController::handle (int messageNumber, int messageValue) noexcept
{
    // Learning first makes the teaching message match below: an assignment at 1 that is learning
    // and gets controller 20 becomes 20, keeps the value and answers true.
    learn (messageNumber);

    if (! matches (messageNumber))
        return false;

    // Stored before the flag is raised, so that a listener woken by the flag reads this value or a
    // newer one.
    value = messageValue;
    announce();
    return true;
}

void LearnableController::setNumber (int newNumber)
{
    number = juce::jlimit (0, maxNumber, newNumber);
    sendChangeMessage();
}

void LearnableController::setLearning (bool shouldLearn)
{
    learning = shouldLearn;
    sendChangeMessage();
}

void LearnableController::timerCallback()
{
    // Reading and clearing in one step loses no change that arrives in between. Several changes
    // within one interval give one message.
    if (changed.exchange (false))
        sendChangeMessage();
}

void LearnableController::writeNumber (juce::XmlElement& element, const juce::Identifier& attribute) const
{
    element.setAttribute (attribute, getNumber());
}

void LearnableController::readNumber (const juce::XmlElement& element, const juce::Identifier& attribute)
{
    setNumber (element.getIntAttribute (attribute, getNumber()));
}

//==============================================================================
ScratchControllers::ScratchControllers()
{
    fourteenBitMidi.setClampedOnRead (true);
}

ScratchControllers::~ScratchControllers() = default;

bool ScratchControllers::needleIsFourteenBit() const noexcept
{
    // A needle on 31 pairs with 63, while one on 32 or above is read as seven-bit even with the
    // switch on.
    return fourteenBitMidi.isOn() && needle.getNumber() < fineControllerOffset;
}

bool ScratchControllers::isWholeChannelMessage (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes <= 0)
        return false;

    const auto status = data[0];

    // Channel messages only: system ones play nothing, and the length of sysex is not in its first byte.
    if (status < 0x80 || status >= 0xf0 || numBytes != juce::MidiMessage::getMessageLengthFromFirstByte (status))
        return false;

    // A byte with its top bit set is a status, not data: 0x90 0x3c 0x80 has the right length of
    // three but is refused.
    for (int i = 1; i < numBytes; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

void ScratchControllers::handleMidiMessage (const juce::MidiMessage& message, Performer& performer, bool invertGate, Rows rows) noexcept
{
    // JUCE counts a note-on of velocity 0 as a note-off, so such a message arrives below with
    // isNoteOn false and releases the keys.
    if (message.isController())
        handleController (message.getControllerNumber(), message.getControllerValue(), performer, rows);
    else if (rows == Rows::all && message.isNoteOnOrOff())
        handleNote (message.getNoteNumber(), (int) message.getVelocity(), message.isNoteOn(), performer, invertGate);
}

void ScratchControllers::handleController (int number, int value, Performer& performer, Rows rows) noexcept
{
    if (needle.handle (number, value))
    {
        if (needleIsFourteenBit())
        {
            // The coarse half starts a new value; its fine half, when the controller sends one, follows.
            needleCoarse = value;
            // Coarse 64 gives 8192 / 16383, just over 0.5. Coarse 127 alone gives 16256 / 16383,
            // about 0.992; only a fine 127 after it reaches 1.
            performer.setNeedle ((double) (value << 7) / fourteenBitRange);
        }
        else
        {
            performer.setNeedle ((double) value / sevenBitRange);
        }
    }
    else if (needleIsFourteenBit() && number == needle.getNumber() + fineControllerOffset)
    {
        // The fine half fills the low seven bits of the last coarse value: 64 then 5 gives 8197 /
        // 16383.
        performer.setNeedle ((double) ((needleCoarse << 7) | value) / fourteenBitRange);
    }

    // Tested apart from the needle, so that one controller assigned to both moves both.
    if (rows == Rows::all && crossfader.handle (number, value))
        performer.setGainTarget ((double) value * (1.0 / sevenBitRange));
}

void ScratchControllers::handleNote (int note, int velocity, bool isOn, Performer& performer, bool invertGate) noexcept
{
    // The gate opens when its key goes down, or with invertGate when it comes up; the other two
    // cases close it.
    if (gate.handle (note, velocity))
        performer.setGainTarget (isOn != invertGate ? 1.0 : 0.0);

    if (trigger.handle (note, velocity))
    {
        if (isOn)
            performer.startTrigger ((double) velocity / sevenBitRange);
        else
            performer.releaseTrigger();
    }
}

void ScratchControllers::writeAttributes (juce::XmlElement& element, int flags) const
{
    // These names must match the ones readAttributes asks for, or an assignment keeps its current
    // number on loading.
    needle.writeNumber (element, "controller");
    crossfader.writeNumber (element, "xFader");
    gate.writeNumber (element, "muterKey");
    trigger.writeNumber (element, "playKey");
    fourteenBitMidi.writeToXml (element, flags, {});
}

void ScratchControllers::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    needle.readNumber (element, "controller");
    crossfader.readNumber (element, "xFader");
    gate.readNumber (element, "muterKey");
    trigger.readNumber (element, "playKey");
    fourteenBitMidi.readFromXml (element, flags, history, {});
}
