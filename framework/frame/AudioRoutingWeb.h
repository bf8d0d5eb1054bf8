#pragma once

#include "framework/frame/AudioNode.h"
#include "framework/frame/RoutingWebRenderer.h"

/** The processor's routing graph: the root node whose output the host hears, the host's rate and
    block size, and the render order rebuilt from the root. */
class AudioRoutingWeb final : public RoutingWebRenderer
{
public:
    explicit AudioRoutingWeb (AudioNode* rootNode = nullptr);
    ~AudioRoutingWeb() override;

    /** Under the web lock: the nodes upstream of the root, each after those that feed it, root last.
        Without a root the order stays as it is. */
    void rebuildOrder() override;

    /** Takes effect at the next rebuild. A root that is deleted reads as none. */
    void setRoot (AudioNode* newRoot);
    AudioNode* getRoot() const;

    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    double getSampleRate() const noexcept { return sampleRate; }
    void setMaxBlockSize (int newSize) noexcept { maxBlockSize = newSize; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }

private:
    juce::WeakReference<RoutingNode> root;
    double sampleRate = 0.0;
    int maxBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioRoutingWeb)
};
