#pragma once

#include "framework/model/SimpleParameter.h"

#include <atomic>

/** The channel a band or meter works on: "all" 0, "left" 1, "right" 2, "mid" 3, "side" 4. */
class TargetChannelParameter : public SimpleParameter
{
public:
    TargetChannelParameter();

    /** Kept equal to the rounded value by the owner's recalculation; read by the audio thread. */
    int getChannel() const noexcept { return channel.load (std::memory_order_relaxed); }
    void setChannel (int newChannel) noexcept { channel.store (newChannel, std::memory_order_relaxed); }

private:
    std::atomic<int> channel { 0 };
};
