#include "ListViewTestSupport.h"

#include "framework/gui/lists/AudioItemEditor.h"
#include "framework/model/AggregatedListReader.h"

using namespace vrakt::test;

namespace
{
/** Hands back the component shown now, when there is one, as an editor reused across items does. */
struct ReusingItem final : public TestItem
{
    using TestItem::TestItem;

    std::unique_ptr<juce::Component> createSelectionEditor (juce::Component* current) override
    {
        ++asked;

        if (current != nullptr)
            return std::unique_ptr<juce::Component> (current);

        auto made = std::make_unique<juce::Component>();
        made->setSize (120, 30);
        return made;
    }

    int asked = 0;
};

/** A row that counts the change messages of the selection it works on. */
struct CountingRow final : public AudioItemCompLight
{
    using AudioItemCompLight::AudioItemCompLight;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        if (source == &getSelection())
            ++heard;

        AudioItemCompLight::changeListenerCallback (source);
    }

    int heard = 0;
};

struct CountedItem final : public TestItem
{
    using TestItem::TestItem;

    std::unique_ptr<juce::Component> createSelectionEditor (juce::Component*) override
    {
        auto row = std::make_unique<CountingRow> (this);
        shown = row.get();
        return row;
    }

    CountingRow* shown = nullptr;
};

/** A reader with a selection of its own, apart from that of the items' list. */
struct OwnSelectionReader final : public AggregatedListReader
{
    juce::CriticalSection& getLock() override { return lock; }
    juce::CriticalSection lock;
};

class AudioItemEditorTest : public ListViewTest
{
protected:
    AudioItemEditorTest()
    {
        for (auto name : { "a", "b", "c" })
            list.add (name);
    }

    juce::SelectedItemSet<ListItem*>& selection() { return list.getSelection(); }

    TestList list;
};
} // namespace

TEST_F (AudioItemEditorTest, AnotherItemReplacesTheEditorAndTheSameKeepsIt)
{
    AudioItemListEditorComp editorComp (&list, false, false);
    place (editorComp, { 0, 0, 200, 24 });

    selection().selectOnly (list.getItem (0));
    pumpPendingMessages();
    juce::Component::SafePointer<juce::Component> first (editorComp.getContent());
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (editorComp.getShownItem(), list.getItem (0));
    EXPECT_EQ (editorComp.getViewedComponent(), first.getComponent());
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 200, 24));

    // The row works on the followed list's selection.
    auto* row = dynamic_cast<AudioItemCompLight*> (first.getComponent());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getSelectionSource(), &list);

    selection().selectOnly (list.getItem (0));
    selection().sendChangeMessage();
    pumpPendingMessages();
    EXPECT_EQ (editorComp.getContent(), first.getComponent());

    selection().selectOnly (list.getItem (1));
    pumpPendingMessages();
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (editorComp.getShownItem(), list.getItem (1));

    // Shift adds the newly clicked item last: that one shows.
    selection().addToSelection (list.getItem (2));
    pumpPendingMessages();
    EXPECT_EQ (editorComp.getShownItem(), list.getItem (2));
}

TEST_F (AudioItemEditorTest, AComponentHandedBackIsKeptAndOwnedOnce)
{
    auto* a = new ReusingItem ("ra");
    auto* b = new ReusingItem ("rb");
    a->moveToList (&list, -1, nullptr);
    b->moveToList (&list, -1, nullptr);
    juce::Component::SafePointer<juce::Component> kept;

    {
        AudioItemListEditorComp editorComp (&list, true, true);
        place (editorComp, { 0, 0, 10, 10 });

        selection().selectOnly (a);
        pumpPendingMessages();
        auto* shown = editorComp.getContent();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (editorComp.getBounds().getWidth(), 120);
        EXPECT_EQ (editorComp.getBounds().getHeight(), 30);

        selection().selectOnly (b);
        pumpPendingMessages();
        EXPECT_EQ (b->asked, 1);
        EXPECT_EQ (editorComp.getContent(), shown);
        EXPECT_TRUE (shown->isVisible());
        kept = shown;
    }

    // Deleting the editor deleted the component: not left behind, and (as the sanitizer build sees) not twice.
    EXPECT_EQ (kept.getComponent(), nullptr);
}

TEST_F (AudioItemEditorTest, AClearedSelectionHidesTheEditorAndSaysNothingSelected)
{
    AudioItemListEditorComp editorComp (&list, false, false);
    place (editorComp, { 0, 0, 200, 60 });

    selection().selectOnly (list.getItem (0));
    pumpPendingMessages();
    juce::Component::SafePointer<juce::Component> first (editorComp.getContent());

    selection().deselectAll();
    pumpPendingMessages();
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (editorComp.getShownItem(), nullptr);

    const auto image = onBase (paintInto (editorComp));
    saveCapture (image, "AudioItemListEditorComp-nothing-selected");

    // White text across the middle, nothing of it near the top or bottom edge.
    int white = 0, edges = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 5; y < image.getHeight() - 5; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.9f)
                (y > 20 && y < 40 ? white : edges)++;

    EXPECT_GT (white, 40);
    EXPECT_EQ (edges, 0);

    selection().selectOnly (list.getItem (0));
    pumpPendingMessages();
    EXPECT_NE (editorComp.getContent(), nullptr);
    EXPECT_TRUE (editorComp.getContent()->isVisible());
    EXPECT_EQ (first.getComponent(), nullptr);
}

TEST_F (AudioItemEditorTest, ARowShownByTheEditorHearsTheFollowedSelectionWhereverTheEditorGoes)
{
    auto* item = new CountedItem ("counted");
    item->moveToList (&list, -1, nullptr);
    OwnSelectionReader reader;
    reader.addReader (&list);

    AudioItemListEditorComp editorComp (&reader, false, false);
    place (editorComp, { 0, 0, 200, 24 });
    reader.getSelection().selectOnly (item);
    pumpPendingMessages();
    ASSERT_NE (item->shown, nullptr);
    ASSERT_EQ (editorComp.getContent(), item->shown);
    auto& row = *item->shown;
    EXPECT_EQ (&row.getSelection(), &reader.getSelection());

    // The row is not in a list view, yet it works on the reader's selection: it must hear it.
    const int before = row.heard;
    reader.getSelection().sendChangeMessage();
    pumpPendingMessages();
    EXPECT_EQ (row.heard, before + 1);

    // Nor does a move of the editor to another parent cut it off.
    juce::Component holder;
    place (holder, { 0, 30, 200, 24 });
    holder.addAndMakeVisible (editorComp);
    reader.getSelection().sendChangeMessage();
    pumpPendingMessages();
    EXPECT_EQ (row.heard, before + 2);

    holder.removeChildComponent (&editorComp);
    reader.removeReader (&list);
}
