/*
 * Records the frame's calls in plain fields the tests read back, and puts its one parameter into
 * the frame's host list only when a frame is given.
 */
#include "TestProduct.h"

TestProduct::TestProduct (VraktFrame* frame, bool* deletedFlag)
    : Product (frame, "TestProduct")
    , deleted (deletedFlag)
{
    if (frame != nullptr)
        frame->getPluginParameters().addParameter (&level, {});
}

TestProduct::~TestProduct()
{
    if (deleted != nullptr)
        *deleted = true;
}

void TestProduct::prepareToPlay (double sampleRate, int blockSize)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = blockSize;
}

void TestProduct::reset()
{
    ++resetCount;
    level.setValue (level.getDefaultValue(), nullptr, {}, true);
}
