#pragma once

#include "framework/model/OwnedList.h"
#include "framework/model/TrashList.h"
#include "framework/model/VraktHistory.h"

#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

namespace vrakt::test
{
/** A named item that writes what happens to it into a shared log. */
struct LoggingItem final : public ListItem, public SimpleNamableObject
{
    LoggingItem (const juce::String& itemName, juce::StringArray* eventLog = nullptr)
        : log (eventLog)
    {
        setName (itemName, false);
    }

    void trashed() override { note ("trashed:"); }
    void aboutToBeTrashed (VraktHistory*) override { note ("about:"); }
    void willChangeList (List*, VraktHistory*) override { note ("will:"); }
    bool canBeRemoved() override { return removable; }

    void note (const juce::String& what)
    {
        if (log != nullptr)
            log->add (what + getName());
    }

    juce::StringArray* log;
    bool removable = true;
};

/** Logs insertions as "+name" and removals as "-name", prefixed by the list's tag. */
struct LoggingListener final : public ListListener
{
    LoggingListener (juce::StringArray& eventLog, juce::String listTag)
        : log (eventLog)
        , tag (std::move (listTag))
    {
    }

    void itemAdded (List*, ListItem* item) override { log.add (tag + "+" + nameOf (item)); }
    void itemRemoved (List*, ListItem* item) override { log.add (tag + "-" + nameOf (item)); }

    static juce::String nameOf (ListItem* item) { return item != nullptr ? item->getName() : juce::String ("null"); }

    juce::StringArray& log;
    juce::String tag;
};

/** The names of a list's items, in order, without separators ("abc"). */
inline juce::String namesOf (const ListReadInterface& list)
{
    juce::String names;

    for (auto* item : list.getAllItems())
        names << (item != nullptr ? item->getName() : juce::String ("?"));

    return names;
}

/** Fills a list with one LoggingItem per letter, moved in without undo. */
inline void fill (List& list, const juce::String& letters, juce::StringArray* log = nullptr)
{
    for (auto c : letters)
        (new LoggingItem (juce::String::charToString (c), log))->moveToList (&list, -1, nullptr);
}

/** Names the cases of a table by their name field. */
struct CaseName
{
    template <class Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& p) const
    {
        return p.param.name;
    }
};

} // namespace vrakt::test
