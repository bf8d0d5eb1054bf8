/*
 * Checks when a LayoutStore deletes the modal component it holds and what it answers meanwhile.
 * The tests hand over components made with new and watch from outside, through flags set in a
 * destructor or through a listener's count. One test deletes the component itself and then has to
 * tell the store with modalComponentDeleted().
 */
#include "framework/frame/LayoutStore.h"

#include <gtest/gtest.h>

namespace
{
/** Records what the store answers while the component is being deleted. */
struct WatchedComponent final : public juce::Component
{
    WatchedComponent (LayoutStore& s, bool& d)
        : store (s)
        , deleted (d)
    {
    }
    ~WatchedComponent() override
    {
        deleted = true;
        // Asked from inside the destructor, so the answer shows whether the store had already
        // switched to the new component when it deleted this one.
        modalWhileDeleted = store.getModalComponent();
    }

    LayoutStore& store;
    bool& deleted;
    // Static, so it can still be read after the component is gone. The next deletion overwrites
    // it, so it has to be checked before that.
    static inline juce::Component* modalWhileDeleted = nullptr;
};

struct DeletionCounter final : public juce::ComponentListener
{
    void componentBeingDeleted (juce::Component&) override { ++count; }
    int count = 0;
};
} // namespace

TEST (LayoutStore, ReplacingStoresTheNewComponentBeforeDeletingTheOld)
{
    LayoutStore store;
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new WatchedComponent (store, firstDeleted);
    auto* second = new WatchedComponent (store, secondDeleted);

    store.setModalComponent (first);
    // Setting the component that is already held must not delete it.
    store.setModalComponent (first);
    EXPECT_FALSE (firstDeleted);

    store.setModalComponent (second);
    EXPECT_TRUE (firstDeleted);
    EXPECT_EQ (WatchedComponent::modalWhileDeleted, second);

    store.setModalComponent (nullptr);
    EXPECT_TRUE (secondDeleted);
    EXPECT_EQ (store.getModalComponent(), nullptr);
}

TEST (LayoutStore, TheStoreDeletesItsComponentAndClearsWeakReferences)
{
    bool deleted = false;
    auto store = std::make_unique<LayoutStore>();
    juce::WeakReference<LayoutStore> weak (store.get());
    store->setModalComponent (new WatchedComponent (*store, deleted));

    store.reset();
    EXPECT_TRUE (deleted);
    EXPECT_EQ (weak.get(), nullptr);
}

TEST (LayoutStore, AComponentDeletedElsewhereIsForgottenAndNotDeletedAgain)
{
    LayoutStore store;
    auto* dialog = new juce::Component();
    store.setModalComponent (dialog);

    delete dialog;
    store.modalComponentDeleted();

    EXPECT_EQ (store.getModalComponent(), nullptr);
    store.setModalComponent (new juce::Component()); // would free the old one twice
}

TEST (LayoutStore, ABackdropIsAttachedOnceAndCanBeDetached)
{
    // Declared before the store, so both listeners outlive it.
    DeletionCounter attached, detached;
    LayoutStore store;

    store.attachBackdrop (attached); // nothing held: nothing to attach to
    store.setModalComponent (new juce::Component());
    store.attachBackdrop (attached);
    // A repeated attach must not register twice: the single deletion below has to give 1, not 2.
    store.attachBackdrop (attached);
    store.attachBackdrop (detached);
    store.detachBackdrop (detached);

    store.setModalComponent (nullptr);
    EXPECT_EQ (attached.count, 1);
    EXPECT_EQ (detached.count, 0);
}
