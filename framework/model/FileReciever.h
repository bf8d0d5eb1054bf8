#pragma once

#include <juce_core/juce_core.h>

/** An object that holds a file the program may have to relocate when it has gone missing. */
class FileReciever
{
public:
    FileReciever() = default;
    virtual ~FileReciever() { masterReference.clear(); }

    /** Whether a candidate may replace the held file. */
    virtual bool isFileAcceptable (const juce::File&) { return true; }
    virtual void setFile (const juce::File&) {}
    virtual juce::File getFile() const { return {}; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (FileReciever)
    JUCE_DECLARE_NON_COPYABLE (FileReciever)
};
