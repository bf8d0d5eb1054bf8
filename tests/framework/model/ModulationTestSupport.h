#pragma once

#include "framework/model/ModulationList.h"

namespace vrakt::test
{
/** A plain link from a source to a target. */
class TestLink final : public ModulationConnection
{
public:
    TestLink (ModulationSource& s, ModulationTarget& t, int index)
        : ModulationConnection ("link", s, t, index)
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

/** A source that makes plain links unless told otherwise. */
class TestSource final : public ModulationSource
{
public:
    explicit TestSource (const juce::String& name)
        : AudioItem (name)
        , ModulationSource (name)
    {
    }

    std::unique_ptr<ModulationConnection> createConnection (ModulationTarget& target, int index) override
    {
        if (! makesLinks)
            return nullptr;

        return std::make_unique<TestLink> (*this, target, index);
    }

    /** Gives the source a signal: length samples of one value. */
    void fill (double sample, int length)
    {
        setBufferLength (length);
        std::fill (getBuffer(), getBuffer() + length, sample);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    bool makesLinks = true;
};

/** A context that takes every pair unless told otherwise. */
class TestContext final : public ModulationList
{
public:
    bool acceptsConnection (ModulationSource*, ModulationTarget&) override { return accepts; }
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override { return nullptr; }

    bool accepts = true;
};
} // namespace vrakt::test
