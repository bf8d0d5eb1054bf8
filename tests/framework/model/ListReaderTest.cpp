/*
 * Checks two read-only views over lists: an aggregate that joins several readers into one
 * sequence, and a wrapper that presents a chosen array of items next to the selection of a source
 * list. The lists hold one-letter items, so a whole sequence can be compared as a string such as
 * "defbca". The concatenation cases come from a table; the other tests share a fixture with a
 * message loop, which those waiting for change notifications need.
 */
#include "ListTestSupport.h"

#include "framework/model/AggregatedListReader.h"
#include "framework/model/ListReadInterfaceArrayWrapper.h"

#include "support/MessageLoopFixture.h"

using namespace vrakt::test;

namespace
{
/** An aggregate with a lock of its own that logs the readers it removes. */
struct Aggregate final : public AggregatedListReader
{
    juce::CriticalSection& getLock() override { return lock; }

    void removeReader (ListReadInterface* reader) override
    {
        // removeAllReaders fills this log only by going through the virtual method for each
        // reader, which is how its order of removal can be compared.
        removed.add (reader);
        AggregatedListReader::removeReader (reader);
    }

    juce::CriticalSection lock;
    juce::Array<ListReadInterface*> removed;
};

/** A list that records every read outside its items. */
struct GuardedList final : public OwnedList<ListItem>
{
    ListItem* getItem (int index) const override
    {
        // True for 0 up to size() - 1, so on an empty list every read counts as outside.
        if (! juce::isPositiveAndBelow (index, size()))
            ++outsideReads;

        return OwnedList<ListItem>::getItem (index);
    }

    mutable int outsideReads = 0;
};

struct ConcatenationCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<const char*> readers; // the letters each reader holds, in the order they are added
    const char* expected;
};

std::ostream& operator<< (std::ostream& os, const ConcatenationCase& c) { return os << c.name; }

// The reader added last comes first, while the items of one reader keep their order: "a", "bc",
// "def" puts def at 0 to 2, bc at 3 and 4, and a at 5.
const ConcatenationCase concatenationCases[] = {
    { "LastReaderFirst", { "a", "bc", "def" }, "defbca" },
    { "EmptyReadersAddNothing", { "", "ab", "" }, "ab" },
    { "OneReader", { "abc" }, "abc" },
    { "NoReader", {}, "" },
};

class ConcatenationTest : public ::testing::TestWithParam<ConcatenationCase>
{
};

TEST_P (ConcatenationTest, ConcatenatesAndReadsNothingOutside)
{
    // Declared before the aggregate and so destroyed after it, which keeps the readers alive as
    // long as it exists. The unique_ptrs keep each list at its address when the vector grows.
    std::vector<std::unique_ptr<GuardedList>> lists;
    Aggregate aggregate;

    for (auto* letters : GetParam().readers)
    {
        lists.push_back (std::make_unique<GuardedList>());
        fill (*lists.back(), letters);
        aggregate.addReader (lists.back().get());
    }

    const juce::String expected (GetParam().expected);
    EXPECT_EQ (aggregate.size(), expected.length());
    EXPECT_EQ (namesOf (aggregate), expected);

    // Just before the start, one past the end and far past it: -1, 6 and 13 for "defbca", or -1, 0
    // and 7 when there is no reader.
    for (int index : { -1, expected.length(), expected.length() + 7 })
        EXPECT_EQ (aggregate.getItem (index), nullptr) << index;

    // Covers the reads of namesOf as well as the probes above: the aggregate has to turn down a
    // bad index itself instead of passing it on.
    for (auto& list : lists)
        EXPECT_EQ (list->outsideReads, 0);
}

INSTANTIATE_TEST_SUITE_P (AggregatedListReader, ConcatenationTest, ::testing::ValuesIn (concatenationCases), CaseName());

class ListReaderTest : public MessageLoopTest
{
};
} // namespace

TEST_F (ListReaderTest, AddingAReaderTwiceChangesNothingButStillNotifies)
{
    SimpleOwnedList list;
    fill (list, "ab");
    Aggregate aggregate;
    ChangeCounter counter (aggregate);

    aggregate.addReader (&list);
    // The first notification has to arrive before the second add, because pending change messages
    // can be merged into one callback and the count would then stay at 1.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 1; }));
    aggregate.addReader (&list);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 2; }));

    EXPECT_EQ (aggregate.getNumReaders(), 1);
    EXPECT_EQ (namesOf (aggregate), "ab");
}

TEST_F (ListReaderTest, RemoveAllReadersRemovesTheLastFirst)
{
    SimpleOwnedList a, b, c;
    Aggregate aggregate;

    for (auto* list : { &a, &b, &c })
        aggregate.addReader (list);

    aggregate.removeAllReaders();

    EXPECT_EQ (aggregate.removed, (juce::Array<ListReadInterface*> { &c, &b, &a }));
    EXPECT_EQ (aggregate.getNumReaders(), 0);
    EXPECT_EQ (aggregate.size(), 0);
}

TEST_F (ListReaderTest, IndexOfGivesTheLaterPositionOrMinusOne)
{
    SimpleOwnedList list, elsewhere;
    fill (list, "ab");
    fill (elsewhere, "x");
    auto* a = list.getItem (0);
    auto* b = list.getItem (1);

    ListReadInterfaceArrayWrapper wrapper (&list);
    // An item may be listed twice: a stands at 0 and 2, and indexOf answers 2.
    wrapper.setItems ({ a, b, a });
    EXPECT_EQ (wrapper.indexOf (a), 2);
    EXPECT_EQ (wrapper.indexOf (elsewhere.getItem (0)), -1);
    EXPECT_EQ (wrapper.getItem (3), nullptr);
    EXPECT_EQ (wrapper.getItem (-1), nullptr);

    Aggregate aggregate;
    aggregate.addReader (&list);
    aggregate.addReader (&wrapper); // presents a b a, then the list's a b
    // The joined sequence is a b a a b, with a at 0, 2 and 3.
    EXPECT_EQ (aggregate.indexOf (a), 3);
    EXPECT_EQ (aggregate.indexOf (elsewhere.getItem (0)), -1);
}

TEST_F (ListReaderTest, WrapperSharesTheSourceSelectionWhileTheSourceLives)
{
    // On the heap, so that the source can be destroyed while the wrapper lives on.
    auto list = std::make_unique<SimpleOwnedList>();
    fill (*list, "ab");
    auto* a = list->getItem (0);
    ListReadInterfaceArrayWrapper wrapper (list.get());
    wrapper.setItems ({ a });

    list->getSelection().addToSelection (a);
    EXPECT_TRUE (wrapper.getSelection().isSelected (a));

    list.reset();
    EXPECT_EQ (wrapper.getSelection().getNumSelected(), 0);

    ListReadInterfaceArrayWrapper orphan (nullptr);
    EXPECT_EQ (orphan.getSelection().getNumSelected(), 0);
    EXPECT_EQ (orphan.size(), 0);
}

TEST_F (ListReaderTest, SettingTheSameItemsStillNotifies)
{
    SimpleOwnedList list;
    fill (list, "ab");
    ListReadInterfaceArrayWrapper wrapper (&list);
    ChangeCounter counter (wrapper);

    wrapper.setItems (list.getAllItems());
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 1; }));
    wrapper.setItems (list.getAllItems());
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 2; }));

    EXPECT_EQ (namesOf (wrapper), "ab");
}
