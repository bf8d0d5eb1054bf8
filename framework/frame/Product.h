#pragma once

#include "framework/model/NamedObject.h"

class VraktFrame;

/** The content of a plug-in instance that a frame hosts: the frame knows it
   only through this face. Its name names the frame, its one program and its
   state element. */
class Product : public virtual SimpleNamableObject
{
public:
    /** Registers the new product with its frame, which owns it from then on. */
    Product (VraktFrame* frame, const juce::String& name);
    ~Product() override;

    virtual void prepareToPlay (double sampleRate, int blockSize) = 0;
    virtual void releaseResources() = 0;

    /** Brings the product back to its initial state; the frame clears the history
     * around it. */
    virtual void reset() {}

    /** The hosting frame, or null once it is gone. */
    VraktFrame* getFrame() const;

private:
    juce::WeakReference<VraktFrame> hostFrame;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Product)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Product)
};
