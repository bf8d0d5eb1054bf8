#pragma once

#include "framework/model/SimpleParameter.h"
#include "framework/model/SteppedParameter.h"

class Ostrima;

/** The tag grid's settings: its "cols" and "rows", the rating filter ("quality", "unrated") the
    filter clause reads, and the set of selected tag ids the result query intersects. Count updates
    are collapsed into one asynchronous run on the message thread. */
class TagGrit final : public juce::ChangeBroadcaster
{
public:
    explicit TagGrit (Ostrima& model);
    ~TagGrit() override;

    Ostrima& getModel() const noexcept { return model; }

    SimpleParameter& getQuality() noexcept { return quality; }
    SimpleParameter& getUnrated() noexcept { return unrated; }
    SteppedParameter& getCols() noexcept { return cols; }
    SteppedParameter& getRows() noexcept { return rows; }
    const SimpleParameter& getQuality() const noexcept { return quality; }
    const SimpleParameter& getUnrated() const noexcept { return unrated; }
    const SteppedParameter& getCols() const noexcept { return cols; }
    const SteppedParameter& getRows() const noexcept { return rows; }

    int getRowCount() const { return (int) rows.getValue(); }
    int getColumnCount() const { return (int) cols.getValue(); }

    juce::SelectedItemSet<int>& getSelectedTags() noexcept { return selectedTags; }
    juce::Array<int> getSelectedTagIds() const;

    /** ORs the flags into the pending ones and triggers the update; 1 asks for the totals too. */
    void requestCountUpdate (int flags);
    int getPendingCountFlags() const noexcept { return pendingFlags; }

private:
    class CountUpdater final : public juce::AsyncUpdater
    {
    public:
        explicit CountUpdater (TagGrit& g)
            : grid (g)
        {
        }
        ~CountUpdater() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override;

    private:
        TagGrit& grid;
    };

    Ostrima& model;
    SimpleParameter quality { "quality", 0.0, 1.0, 0.0 };
    SimpleParameter unrated { "unrated", 0.0, 1.0, 0.0 };
    juce::SelectedItemSet<int> selectedTags;
    SteppedParameter cols { "cols", 1, 3, 2, false };
    SteppedParameter rows { "rows", 1, 50, 15, false };
    int pendingFlags = 0;
    CountUpdater countUpdater { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (TagGrit)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagGrit)
};
