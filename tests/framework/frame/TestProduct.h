#pragma once

#include "framework/frame/VraktFrame.h"
#include "framework/model/SimpleParameter.h"

/** A small product of the test suite: one host parameter "level" and a record of the frame's calls.
    The plug-in hosts it until the instrument's own product exists. */
class TestProduct final : public Product
{
public:
    explicit TestProduct (VraktFrame* frame, bool* deletedFlag = nullptr);
    ~TestProduct() override;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override { ++releaseCount; }
    void reset() override;

    SimpleParameter level { "level", 0.0, 1.0, 0.5 };

    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int releaseCount = 0;
    int resetCount = 0;

private:
    bool* deleted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestProduct)
};
