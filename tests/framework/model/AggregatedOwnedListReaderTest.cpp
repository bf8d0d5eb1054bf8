/*
 * Checks a reader that shows several owned lists as one, and a filter that matches item names
 * against an editor's text. The reader does not own its lists, so they can be refilled, dropped or
 * deleted around it while the test looks at what it still shows and selects. Change messages come
 * through the message loop, which is pumped before they are counted.
 */
#include "ListTestSupport.h"

#include "framework/model/AggregatedOwnedListReader.h"
#include "framework/model/TextEditorListItemFilter.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

using namespace vrakt::test;

namespace
{
class AggregatedOwnedListReaderTest : public MessageLoopTest
{
};

TEST_F (AggregatedOwnedListReaderTest, FollowsItsListsSelectionAndOutlivesThem)
{
    auto first = std::make_unique<OwnedList<ListItem>>();
    OwnedList<ListItem> second;
    fill (*first, "ab");
    fill (second, "c");

    AggregatedOwnedListReader reader;
    reader.addReader (first.get());
    reader.addReader (&second);
    // The list added last comes first, and each list keeps its own order: c, then a and b.
    EXPECT_EQ (namesOf (reader), "cab");

    ChangeCounter changes (reader);
    auto* d = new LoggingItem ("d");
    d->moveToList (first.get(), -1, nullptr);
    // An item joining a followed list is selected in the reader at once, before any message is
    // pumped.
    EXPECT_EQ (reader.getSelection().getNumSelected(), 1);
    EXPECT_TRUE (reader.getSelection().isSelected (d));

    first->removeItem (d);
    EXPECT_EQ (reader.getSelection().getNumSelected(), 0);
    delete d;
    pumpPendingMessages();
    EXPECT_GE (changes.count, 1);

    // A list removed from the reader is no longer followed.
    reader.removeReader (&second);
    auto* e = new LoggingItem ("e");
    e->moveToList (&second, -1, nullptr);
    EXPECT_EQ (reader.getSelection().getNumSelected(), 0);
    EXPECT_EQ (namesOf (reader), "ab");

    // A list that goes first is forgotten by the next removal, with nothing to unregister from.
    reader.removeReader (first.get());
    first.reset();
    reader.removeAllReaders();
    EXPECT_EQ (reader.size(), 0);

    // One deleted while still followed: its removal and the reader's end touch nothing of it.
    auto third = std::make_unique<OwnedList<ListItem>>();
    fill (*third, "f");
    reader.addReader (third.get());
    EXPECT_EQ (namesOf (reader), "f");
    // Kept because third.get() is null after the reset; from then on it must serve as an address
    // only.
    ListReadInterface* const gone = third.get();
    third.reset();
    reader.removeReader (gone);
    EXPECT_EQ (reader.size(), 0);
    reader.addReader (&second);
    EXPECT_EQ (namesOf (reader), "ce");
}

TEST (TextEditorListItemFilterTest, MatchesNamesWhateverTheCaseAndFollowsItsEditor)
{
    LoggingItem kick ("Kick Bus");

    // The text has to occur as one run: "kb" fails although Kick Bus holds both letters in that
    // order.
    const struct
    {
        const char* text;
        bool passes;
    } cases[] = { { "", true }, { "kick", true }, { "BUS", true }, { "kb", false }, { "snare", false } };

    TextEditorListItemFilter filter;

    for (const auto& c : cases)
    {
        filter.setFilterText (c.text);
        EXPECT_EQ (filter.accepts (&kick), c.passes) << c.text;
    }

    // The editor needs JUCE's GUI set up, and this test has no fixture to do it. Declared first,
    // it is torn down after the editor.
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::TextEditor editor;
    editor.addListener (&filter);
    ChangeCounter changes (filter);
    editor.setText ("bus", true);
    pumpPendingMessages();
    editor.setText ("bus", true);
    pumpPendingMessages();
    // One more pump lets a late second message arrive, so that a count of one is not merely an
    // early look.
    pumpPendingMessages();
    EXPECT_EQ (filter.getFilterText(), "bus");
    EXPECT_EQ (changes.count, 1);
    EXPECT_FALSE (filter.accepts (nullptr));
    editor.removeListener (&filter);
}
} // namespace
