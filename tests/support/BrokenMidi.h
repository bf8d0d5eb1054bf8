#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace vrakt::test
{
/** MIDI events as hosts may pass them on raw, none of them a whole channel message: every channel status
    alone and with one data byte (except the two statuses whose messages are two bytes long), and three-byte
    messages with a data byte of 0x80 or above. Each aims at the instrument's default assignments
    (the crossfader's controller 2, the gate's note 36). */
inline std::vector<std::vector<juce::uint8>> brokenChannelMessages()
{
    std::vector<std::vector<juce::uint8>> events;

    for (int status = 0x80; status < 0xf0; ++status)
    {
        const auto kind = status & 0xf0;
        const juce::uint8 first = kind == 0x80 || kind == 0x90 ? 36 : 2;
        events.push_back ({ (juce::uint8) status });

        if (kind != 0xc0 && kind != 0xd0)
            events.push_back ({ (juce::uint8) status, first });
    }

    for (const auto status : { 0x90, 0x95, 0xb0, 0xbf })
        for (const auto& [a, b] : { std::pair { 0x81, 0x40 }, std::pair { 0x02, 0x80 }, std::pair { 0x24, 0xff }, std::pair { 0xa4, 0x7f } })
            events.push_back ({ (juce::uint8) status, (juce::uint8) a, (juce::uint8) b });

    return events;
}

/** Every broken event in one buffer, from sample 0 on, a few per sample. */
inline juce::MidiBuffer brokenChannelMessageBuffer (int numSamples)
{
    juce::MidiBuffer midi;
    const auto events = brokenChannelMessages();

    for (size_t i = 0; i < events.size(); ++i)
        midi.addEvent (events[i].data(), (int) events[i].size(), (int) (i / 4) % juce::jmax (1, numSamples));

    return midi;
}
} // namespace vrakt::test
