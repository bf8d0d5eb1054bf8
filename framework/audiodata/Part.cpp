/*
 * Turns weak references to a part null when it is destroyed.
 */
#include "framework/audiodata/Part.h"

Part::~Part()
{
    masterReference.clear();
}
