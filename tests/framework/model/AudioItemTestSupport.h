#pragma once

#include "framework/model/TypedAudioItemList.h"

namespace vrakt::test
{
/** A plain item that records how it was prepared and released. */
class TestItem : public AudioItem
{
public:
    explicit TestItem (const juce::String& name = "item")
        : AudioItem (name)
    {
    }

    void prepareToPlay (double rate, int block) override
    {
        preparedRate = rate;
        preparedBlock = block;
        ++preparations;
    }

    void releaseResources() override { ++releases; }

    void itemCreated() override { created = true; }

    double preparedRate = -1.0;
    int preparedBlock = -1;
    int preparations = 0;
    int releases = 0;
    bool created = false;
};

/** An item that is never processed, though it may be audible. */
class UnprocessedItem final : public TestItem
{
public:
    using TestItem::TestItem;
    bool isProcessed() const override { return false; }
};

/** A list of TestItems; every element becomes a TestItem unless the list is told to make none. */
class TestList final : public TypedAudioItemList<TestItem>
{
public:
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override
    {
        if (! makesItems)
            return nullptr;

        return std::make_unique<TestItem> ("new");
    }

    TestItem* add (const juce::String& name, VraktHistory* history = nullptr)
    {
        auto* item = new TestItem (name);
        item->moveToList (this, -1, history);
        return item;
    }

    /** The names of the items, in list order, joined by blanks. */
    juce::String names() const
    {
        juce::StringArray n;
        for (auto* item : getTypedItems())
            n.add (item->getName());
        return n.joinIntoString (" ");
    }

    /** The names of the processed items, in their order. */
    juce::String activeNames()
    {
        const juce::ScopedLock sl (getLock());
        juce::StringArray n;
        for (auto* item : getActiveItems())
            n.add (item->getName());
        return n.joinIntoString (" ");
    }

    bool makesItems = true;
};
} // namespace vrakt::test
