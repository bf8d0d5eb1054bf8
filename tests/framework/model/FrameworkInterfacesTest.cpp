/*
 * Checks small interfaces that components and items share. Locks, parameter groups and help
 * renderers are looked up through the parents of a component, so those tests build little trees
 * and compare addresses or recorded calls. The help tests also depend on a timer and the change
 * test on posted messages, so both run on the message loop. The rest covers property sections, the
 * equality and copying of tagged items, and file notifications.
 */
#include "framework/model/HelpRenderer.h"
#include "framework/model/LockSource.h"
#include "framework/model/ManagedFile.h"
#include "framework/model/ParameterGroup.h"
#include "framework/model/PropertySource.h"
#include "framework/model/TaggedItemBase.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

namespace
{
class LockingComponent final : public juce::Component, public LockSource
{
public:
    juce::CriticalSection& getLock() override { return lock; }
    // Public, so that a test can compare its address with the one the lookup returns.
    juce::CriticalSection lock;
};

class PopupGroup final : public juce::Component, public ParameterGroup
{
public:
    bool showsParameterPopups() const override { return true; }
};

/** A help area that records what it was asked to show. */
class RecordingRenderer final : public juce::Component, public HelpRenderer
{
public:
    void helpFor (juce::Component* c) override { hovered.add (c); }
    void showHelp (HelpCompSource* s) override { shown.add (s); }
    void editHelp() override { ++edits; }

    juce::Array<juce::Component*> hovered;
    juce::Array<HelpCompSource*> shown;
    int edits = 0;
};

class HelpWidget final : public juce::Component, public HelpCompSource
{
public:
    std::unique_ptr<juce::Component> createHelpComponent() override { return std::make_unique<juce::Component>(); }
};

class Rows final : public PropertySource
{
public:
    // The number of rows the next call builds; at 0 the source returns an empty array.
    int count = 0;

    juce::Array<juce::PropertyComponent*> getPropertyComponents() override
    {
        juce::Array<juce::PropertyComponent*> rows;
        for (int i = 0; i < count; ++i)
        {
            // Each call makes new rows and keeps no pointer to them; a juce::PropertyPanel owns
            // the components it is given.
            auto* row = new juce::TextPropertyComponent (juce::Value(), "row" + juce::String (i), 10, false);
            // Set on purpose, so that the test can see addToPanel turn it off.
            row->setOpaque (true);
            rows.add (row);
        }
        return rows;
    }

    juce::String getPropertySectionName() const override { return "rows"; }
};

using vrakt::test::pumpMessagesUntil;
using vrakt::test::pumpPendingMessages;
} // namespace

TEST (LockSource, OrphanComponentsShareTheFallbackLock)
{
    juce::Component a, b;
    EXPECT_EQ (&LockSource::findLock (&a), &LockSource::findLock (&b));
    EXPECT_EQ (&LockSource::findLock (&a), &LockSource::getFallbackLock());
    // A null component is allowed and gets the same lock as one without a parent.
    EXPECT_EQ (&LockSource::findLock (nullptr), &LockSource::getFallbackLock());
}

TEST (LockSource, LookupStartsAtTheParentAndStopsAtTheNearestSource)
{
    LockingComponent outer, inner;
    juce::Component middle, leaf;
    // The chain is outer, middle, inner, leaf, of which outer and inner have locks.
    outer.addChildComponent (middle);
    middle.addChildComponent (inner);
    inner.addChildComponent (leaf);

    EXPECT_EQ (&LockSource::findLock (&leaf), &inner.lock);
    // inner is a source itself but gets the lock of outer, because the search begins at its
    // parent; middle has no lock and is passed over.
    EXPECT_EQ (&LockSource::findLock (&inner), &outer.lock);
    // With no parent, outer gets the fallback lock and not its own.
    EXPECT_EQ (&LockSource::findLock (&outer), &LockSource::getFallbackLock());
}

TEST (ParameterGroup, DefaultGroupShowsNoPopupsAndTheNearestGroupAboveDecides)
{
    juce::Component orphan;
    EXPECT_FALSE (ParameterGroup::findFor (&orphan).showsParameterPopups());
    // The default group is one shared object, so its address is the same for an orphan and for
    // null.
    EXPECT_EQ (&ParameterGroup::findFor (&orphan), &ParameterGroup::findFor (nullptr));

    PopupGroup group;
    juce::Component child;
    group.addChildComponent (child);
    EXPECT_EQ (&ParameterGroup::findFor (&child), &group);
    // A group does not decide for itself: this one has no parent, so the default group answers.
    EXPECT_NE (&ParameterGroup::findFor (&group), &group);
}

TEST (PropertySource, AddsNoSectionWithoutRowsAndOneStyledSectionWithThem)
{
    juce::PropertyPanel panel;
    Rows rows;
    rows.addToPanel (panel);
    EXPECT_TRUE (panel.getSectionNames().isEmpty());

    rows.count = 2;
    rows.addToPanel (panel);
    EXPECT_EQ (panel.getSectionNames(), juce::StringArray ({ "rows" }));
    EXPECT_TRUE (panel.isSectionOpen (0));

    int found = 0;
    // A std::function, because the lambda calls itself. The panel keeps its rows inside nested
    // components, so the walk has to go through the whole tree.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (&c))
        {
            ++found;
            EXPECT_EQ (row->getPreferredHeight(), 20);
            EXPECT_FALSE (row->isOpaque());
            EXPECT_EQ (row->findColour (juce::PropertyComponent::labelTextColourId), juce::Colours::white);
            for (auto* child : row->getChildren())
                EXPECT_FALSE (child->isOpaque());
        }
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (panel);
    // Guards the checks inside the walk, which would pass unnoticed if no row were met.
    EXPECT_EQ (found, 2);
}

class HelpRendering : public vrakt::test::MessageLoopTest
{
protected:
    // Declared before the components that become its children, so it is destroyed after them.
    RecordingRenderer renderer;
    juce::Component a, b;
    HelpWidget widget;

    // The static helpers search the parents for a renderer, so the components have to sit below
    // it.
    void SetUp() override
    {
        renderer.addChildComponent (a);
        renderer.addChildComponent (b);
        renderer.addChildComponent (widget);
    }

    // Waits for the renderer's own timer to stop. That alone does not say what was shown, or
    // whether anything was, so the tests read the recorded lists afterwards.
    bool fired()
    {
        return pumpMessagesUntil ([this]
                                  { return ! renderer.isTimerRunning(); });
    }
};

TEST_F (HelpRendering, HoveringAThenBShowsHelpOnceForB)
{
    renderer.setHoveredComponent (&a);
    // The second hover replaces the first: one 500 ms delay is pending, and when it ends just b is
    // recorded.
    renderer.setHoveredComponent (&b);
    EXPECT_EQ (renderer.getTimerInterval(), 500);

    ASSERT_TRUE (fired());
    EXPECT_EQ (renderer.hovered, juce::Array<juce::Component*> ({ &b }));
    EXPECT_TRUE (renderer.shown.isEmpty());
}

TEST_F (HelpRendering, NullSourceCancelsAPendingHoverAndNullHoverCancelsASource)
{
    renderer.setHoveredComponent (&a);
    // Hovers and sources share one pending request, so a null of either kind cancels the other.
    // The single entry at the end shows that the cancelled requests did not come back.
    renderer.setHelpSource (nullptr);
    EXPECT_FALSE (renderer.isTimerRunning());

    renderer.setHelpSource (&widget);
    renderer.setHoveredComponent (nullptr);
    EXPECT_FALSE (renderer.isTimerRunning());

    renderer.setHoveredComponent (&a);
    ASSERT_TRUE (fired());
    EXPECT_EQ (renderer.hovered.size(), 1);
    EXPECT_TRUE (renderer.shown.isEmpty());
}

TEST_F (HelpRendering, ComponentDeletedBeforeTheDelayGetsNoHelp)
{
    auto temporary = std::make_unique<juce::Component>();
    renderer.addChildComponent (*temporary);
    renderer.setHoveredComponent (temporary.get());
    // The delay is still running when its target goes. The timer has to fire and find the
    // component gone, not call helpFor with a dangling pointer.
    temporary.reset();

    ASSERT_TRUE (fired());
    EXPECT_TRUE (renderer.hovered.isEmpty());
}

TEST_F (HelpRendering, ShowHelpForArmsOrShowsAtOnceThroughTheRendererAbove)
{
    // With false the help is shown within the call and no timer is left running.
    HelpRenderer::showHelpFor (&widget, &widget, false);
    EXPECT_EQ (renderer.shown, juce::Array<HelpCompSource*> ({ &widget }));
    EXPECT_FALSE (renderer.isTimerRunning());

    renderer.setHoveredComponent (&a);
    // With true the request is delayed and takes the place of the pending hover over a, so shown
    // grows from 1 to 2 and hovered stays empty.
    HelpRenderer::showHelpFor (&widget, &widget, true);
    ASSERT_TRUE (fired());
    EXPECT_EQ (renderer.shown.size(), 2);
    EXPECT_TRUE (renderer.hovered.isEmpty());

    HelpRenderer::editHelpFor (&a);
    // The renderer has no renderer above it, so this call has no effect and edits stays at the 1
    // from the call for a.
    HelpRenderer::editHelpFor (&renderer);
    EXPECT_EQ (renderer.edits, 1);
}

TEST (TaggedItem, EqualityIsContentAndTypeButNotName)
{
    SimpleTaggedItem a ("/samples/kick.wav", "file", "Kick"), b ("/samples/kick.wav", "file", "Other name");
    // Types are compared with case: "File" and "file" differ although content and name are the
    // same.
    SimpleTaggedItem otherType ("/samples/kick.wav", "File", "Kick"), otherContent ("/samples/snare.wav", "file", "Kick");

    EXPECT_TRUE (a.equals (b));
    EXPECT_FALSE (a.differsFrom (b));
    EXPECT_TRUE (a.differsFrom (otherType));
    EXPECT_TRUE (a.differsFrom (otherContent));
    EXPECT_EQ (a.getIconName(), "star");
}

TEST (TaggedItem, DraggableCopyCarriesContentTypeAndName)
{
    SimpleTaggedItem item ("content", "type", "name");
    auto copy = item.createDraggable();
    auto* tagged = dynamic_cast<SimpleTaggedItem*> (copy.get());
    ASSERT_NE (tagged, nullptr);
    EXPECT_TRUE (tagged->equals (item));
    // Checked separately, because equals ignores the name and would not notice its loss.
    EXPECT_EQ (tagged->getName(), "name");
}

TEST (TaggedItem, ExistingFileOnlyForAnAbsolutePathOfAFile)
{
    juce::TemporaryFile temp;
    // juce::TemporaryFile only picks a path, so the file has to be created; it is deleted when
    // temp goes.
    ASSERT_TRUE (temp.getFile().create());

    EXPECT_TRUE (SimpleTaggedItem (temp.getFile().getFullPathName(), "file", {}).isExistingFile());
    // The directory exists, but it is not a file, so the answer is false.
    EXPECT_FALSE (SimpleTaggedItem (temp.getFile().getParentDirectory().getFullPathName(), "file", {}).isExistingFile());
    EXPECT_FALSE (SimpleTaggedItem ("relative/name.wav", "file", {}).isExistingFile());
    EXPECT_FALSE (SimpleTaggedItem ({}, "file", {}).isExistingFile());
}

class ManagedFiles : public vrakt::test::MessageLoopTest
{
};

TEST_F (ManagedFiles, SettingTheFileNotifiesEvenWhenItIsTheSame)
{
    ManagedFile file;
    EXPECT_EQ (file.getFile(), juce::File());

    vrakt::test::ChangeCounter counter (file);
    const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("picture.png");
    file.setFile (path);
    // The loop runs after each call because change messages still waiting can merge into one,
    // which would leave the count at 1.
    pumpPendingMessages();
    file.setFile (path);
    pumpPendingMessages();

    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (static_cast<FileReciever&> (file).getFile(), path);
}
