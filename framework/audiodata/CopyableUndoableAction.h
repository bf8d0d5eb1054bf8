#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One undo step of a copyable object (a marker, a region): it keeps copies of the state before and
    after an edit and applies them to the object while it lives. */
template <typename T>
class CopyableUndoableAction final : public juce::UndoableAction
{
public:
    CopyableUndoableAction (T& targetObject, const T& before, const T& after)
        : target (&targetObject)
        , beforeCopy (copyOf (before))
        , afterCopy (copyOf (after))
    {
    }

    bool perform() override { return apply (*afterCopy, false); }
    bool undo() override { return apply (*beforeCopy, true); }

    int getSizeInUnits() override { return 10; }

private:
    bool apply (const T& state, bool undoing)
    {
        auto* t = target.get();

        if (t == nullptr)
            return false;

        t->copyFrom (state);

        if (undoing)
            t->undone();
        else
            t->performed();

        return true;
    }

    static std::unique_ptr<T> copyOf (const T& source)
    {
        auto copy = std::make_unique<T>();
        copy->copyFrom (source);
        return copy;
    }

    juce::WeakReference<T> target;
    std::unique_ptr<T> beforeCopy, afterCopy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopyableUndoableAction)
};
