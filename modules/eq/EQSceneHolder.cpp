/*
 * Builds the scene for its owner and passes rate changes on to it.
 */
#include "modules/eq/EQSceneHolder.h"

EQSceneHolder::EQSceneHolder (EQScenes* owner)
    : scene (owner)
{
}

EQSceneHolder::~EQSceneHolder() = default;

void EQSceneHolder::setSampleRate (double rate)
{
    scene.prepareToPlay (rate, 128);
}
