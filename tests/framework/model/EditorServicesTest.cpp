/*
 * Checks which service a lookup finds while registries are installed, nested and ended. A
 * ScopedOverride is the registry that get and find use for as long as its scope lasts. The first
 * test hands services over with install and counts their deletions; the second lends local objects
 * with provide.
 */
#include "framework/model/EditorServices.h"
#include "framework/model/IconProvider.h"

#include <gtest/gtest.h>

namespace
{
struct CountingIcons final : public IconProvider
{
    explicit CountingIcons (int* deletions = nullptr)
        : deletions (deletions)
    {
    }
    // Counts through a pointer to the test's own variable, so the figure can still be read once
    // the object is gone.
    ~CountingIcons() override
    {
        if (deletions != nullptr)
            ++*deletions;
    }

    std::unique_ptr<juce::Drawable> createIcon (const juce::String&, bool) override { return std::make_unique<juce::DrawablePath>(); }
    bool hasIcon (const juce::String& id) override { return id == "star"; }

    int* deletions;
};

// A second, unrelated hook type, which shows that lookups go by type.
struct OtherHook
{
    virtual ~OtherHook() = default;
};
} // namespace

// Every instance's entry makes the same install call: the first service stays for the process, the
// later ones are dropped, and nothing an instance does takes the first away again.
TEST (EditorServices, KeepsTheFirstServiceOfAHookUntilTheRegistryEnds)
{
    int deletions = 0;
    {
        EditorServices::ScopedOverride process;
        auto* first = process.install<IconProvider> (std::make_unique<CountingIcons> (&deletions));
        // get() returns the override above, so both calls reach the same registry. The second
        // returns the service already there, not the one it was given.
        auto* second = EditorServices::get().install<IconProvider> (std::make_unique<CountingIcons> (&deletions));

        EXPECT_EQ (second, first);
        EXPECT_EQ (deletions, 1) << "the second is deleted at once";
        EXPECT_EQ (EditorServices::find<IconProvider>(), first);
        EXPECT_TRUE (IconProvider::hasIconFor ("star"));
        EXPECT_EQ (EditorServices::find<OtherHook>(), nullptr);
    }
    EXPECT_EQ (deletions, 2) << "the registry deletes what it owns when it ends";
}

TEST (EditorServices, OverridesNestAndPutThePreviousRegistryBackOnScopeExit)
{
    // provide takes a reference, so these are declared before the overrides and outlive them.
    CountingIcons outerIcons, innerIcons;
    OtherHook other;

    EditorServices::ScopedOverride outer;
    outer.provide<IconProvider> (outerIcons);
    outer.provide<OtherHook> (other);
    {
        // A plain override starts empty and does not fall back to outer, so the static helpers
        // answer with false and null.
        EditorServices::ScopedOverride empty;
        EXPECT_EQ (EditorServices::find<IconProvider>(), nullptr);
        EXPECT_FALSE (IconProvider::hasIconFor ("star"));
        EXPECT_EQ (IconProvider::createIconFor ("star", false), nullptr);
    }
    {
        // This one starts with the entries of outer: the icons are replaced while OtherHook is
        // still found.
        EditorServices::ScopedOverride keeping (EditorServices::ScopedOverride::Start::keepingTheOthers);
        keeping.provide<IconProvider> (innerIcons);
        EXPECT_EQ (EditorServices::find<IconProvider>(), &innerIcons);
        EXPECT_EQ (EditorServices::find<OtherHook>(), &other);
    }
    // The inner provide changed its own registry only, so outer still has its own icons.
    EXPECT_EQ (EditorServices::find<IconProvider>(), &outerIcons);
    EXPECT_EQ (&EditorServices::get(), &outer.registry());
}
