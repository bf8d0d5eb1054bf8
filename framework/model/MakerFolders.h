#pragma once

#include <juce_core/juce_core.h>

/** The maker's folder of shared, installed data: $VRAKT_COMMON_DIR when set, else the common
    application-data folder's "Vrakt". It is not created. */
juce::File getCommonVraktFolder();

/** The maker's folder of the user's own files: $VRAKT_USER_DIR when set, else the user's
    application-data folder's "Vrakt". It is not created. */
juce::File getUserVraktFolder();

/** Writes a data file whole (parent folders created, the old file replaced only once the new one is
    complete). A failure is logged, and shown to the user when the user asked for the write. */
bool writeMakerFile (const juce::File& file, const juce::String& content, bool userCaused);

/** Logs a failed write of a data file, and alerts the user when the user asked for the write. */
void reportFailedWrite (const juce::File& file, bool userCaused);
