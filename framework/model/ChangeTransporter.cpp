/*
 * Answers each change message it receives by sending its own.
 */
#include "ChangeTransporter.h"

ChangeTransporter::~ChangeTransporter() = default;

void ChangeTransporter::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage();
}
