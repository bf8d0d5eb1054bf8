/*
 * Stores the file before broadcasting, so listeners read the new one.
 */
#include "framework/model/ManagedFile.h"

void ManagedFile::setFile (const juce::File& newFile)
{
    file = newFile;
    sendChangeMessage();
}
