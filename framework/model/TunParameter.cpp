#include "framework/model/TunParameter.h"

#include <cmath>

TunParameter::TunParameter()
    : SimpleParameter ("tun", -48.0, 48.0, 0.0)
{
    setIconName ("note");
    setDrawnFromOrigin (true);
    setDisplayOrigin (0.0);

    // The pitch ratio sets playback rates: documents stay inside the range.
    setClampedOnRead (true);
}

void TunParameter::setProcessingValue (double v)
{
    SimpleParameter::setProcessingValue (v);
    pitchRatio.store (std::exp2 (getValue() * (1.0 / 12.0)), std::memory_order_relaxed);
}
