#pragma once

#include "modules/eq/EQScene.h"

/** Owns the EQ's one scene and brings it to the EQ's oversampled rate. */
class EQSceneHolder final
{
public:
    explicit EQSceneHolder (EQScenes* owner);
    ~EQSceneHolder();

    /** The scene is prepared for blocks of 128 at that rate, whatever the host's block size. */
    void setSampleRate (double rate);

    EQScene& getScene() noexcept { return scene; }
    const EQScene& getScene() const noexcept { return scene; }

private:
    EQScene scene;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneHolder)
};
