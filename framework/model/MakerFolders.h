#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The maker's folder of shared, installed data: $VRAKT_COMMON_DIR when set, else the common
    application-data folder's "Vrakt". It is not created. */
juce::File getCommonVraktFolder();

/** The maker's folder of the user's own files: $VRAKT_USER_DIR when set, else the user's
    application-data folder's "Vrakt". It is not created. */
juce::File getUserVraktFolder();

/** The copy of the maker's shared data that a plug-in carries in its own bundle, found from the
    binary: "Vrakt" beside it (an LV2 bundle, the standalone's folder) or "Resources/Vrakt" beside its
    folder (a VST3 bundle). Empty when the binary carries none. */
juce::File getShippedVraktFolderFor (const juce::File& binary);

/** The one of the running binary (the plug-in's module inside a host). */
juce::File getShippedVraktFolder();

/** Where to read a file of the common maker folder: there when it exists, else the same file of
    the shipped copy when that exists (an installed plug-in finds its texts without the common
    folder), else the common folder's. Writes always go to the common folder. */
juce::File findCommonDataFile (const juce::File& fileInCommonFolder, const juce::File& shippedFolder = getShippedVraktFolder());

/** Replaces a file with what write puts into the stream it is given, and only once all of it is on the
    disk: it goes to a temporary file beside the old one (parent folders created), every write, the
    flush and the written length are checked, then the temporary file is renamed over the old one. On
    any failure the old file stays byte for byte and false is answered. */
bool replaceFileWhole (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write);

/** Writes a data file whole through replaceFileWhole. A failure is logged, and shown to the user when
    the user asked for the write. */
bool writeMakerFile (const juce::File& file, const juce::String& content, bool userCaused);

/** Logs a failed write of a data file, and alerts the user when the user asked for the write. */
void reportFailedWrite (const juce::File& file, bool userCaused);
