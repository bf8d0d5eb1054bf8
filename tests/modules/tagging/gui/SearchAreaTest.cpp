/*
 * Sends keys and clicks to the search field, the add button, the tag grid and the rating, and
 * checks what reaches the model and the catalogue. The fixture opens the panel and the tests act
 * on its child components, with deliver() letting queued changes arrive before the results are
 * read. File choosers are answered from the queue in dialogs, so a test sets up an answer before
 * the click that needs it.
 */
#include "tests/modules/tagging/gui/BrowserTestSupport.h"

using namespace vrakt::test;

namespace
{
/** Every name the search text is told of, in order. */
struct NameLog final : public juce::ChangeListener
{
    explicit NameLog (SimpleNamableObject& o)
        : object (o)
    {
        // The listener is registered for exactly the log's lifetime, so the object must outlive
        // the log.
        object.addChangeListener (this);
    }
    ~NameLog() override { object.removeChangeListener (this); }
    // JUCE can fold several change messages into one callback, so a test that wants each name has
    // to deliver after each key.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { names.add (object.getName()); }

    SimpleNamableObject& object;
    juce::StringArray names;
};

class SearchAreaTest : public BrowserTest
{
protected:
    void SetUp() override { openPanel(); }
    SearchArea& search() { return panel->getSearchArea(); }
};
} // namespace

TEST_F (SearchAreaTest, TypingReturnAndClearTellTheModelOnlyOfChanges)
{
    NameLog log (model->getSearchText());
    auto& field = search().getSearchField();
    field.grabKeyboardFocus();

    // The steps add up in one field. Return comes last and must leave the log as it was, because
    // the text did not change.
    const struct
    {
        juce::KeyPress key;
        const char* namesAfter;
    } table[] = {
        { juce::KeyPress ('a', 0, 'a'), "a" },
        { juce::KeyPress ('b', 0, 'b'), "a,ab" },
        { juce::KeyPress ('c', 0, 'c'), "a,ab,abc" },
        { juce::KeyPress (juce::KeyPress::returnKey), "a,ab,abc" },
    };

    for (const auto& step : table)
    {
        field.keyPressed (step.key);
        deliver();
        EXPECT_EQ (log.names.joinIntoString (","), step.namesAfter) << step.key.getTextDescription();
    }

    Mouse mouse (window);
    mouse.click (at (search().getClearButton()));
    deliver();
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (model->getSearchText().getName(), "");
    // Three letters and one change to empty make four entries.
    EXPECT_EQ (log.names.size(), 4);

    mouse.click (at (search().getClearButton()));
    deliver();
    EXPECT_EQ (log.names.size(), 4) << "an empty field changes nothing";
}

TEST_F (SearchAreaTest, AddFilesLinksTheChosenFilesToTheSelectedTagsAndACancelAddsNothing)
{
    auto& selected = model->getGrid().getSelectedTags();
    selected.selectOnly (tagId ("tag3"));
    selected.addToSelection (tagId ("far"));
    deliver();

    const auto one = samples().getChildFile ("one.wav"), two = samples().getChildFile ("two.wav");
    writeAudioFile (one);
    writeAudioFile (two);
    const auto count = tool ("SELECT count(*) FROM data");

    Mouse mouse (window);
    // No answer is queued for this click, so the chooser returns nothing and the number of files
    // must stay the same.
    mouse.click (at (panel->getResultArea().getAddButton()));
    deliver();
    EXPECT_EQ (tool ("SELECT count(*) FROM data"), count) << "cancelled";
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "add files");
    EXPECT_TRUE (dialogs.questions[0].message.contains ("*.wav"));

    // Queued before the second click, which takes it as the user's choice.
    dialogs.fileAnswers.push_back ({ one, two });
    mouse.click (at (panel->getResultArea().getAddButton()));
    deliver();

    const auto links = tool ("SELECT d.name, t.name FROM data d JOIN tags_files l ON l.file=d.id JOIN tags t ON t.id=l.tag "
                             "WHERE d.name IN ('one.wav','two.wav') ORDER BY d.name, t.name");
    // Two files times two selected tags give four links.
    EXPECT_EQ (links, "one.wav|far\none.wav|tag3\ntwo.wav|far\ntwo.wav|tag3");
}

TEST_F (SearchAreaTest, TheGridKeepsItsRowButFollowsTheGridsRowCount)
{
    const int height = search().getHeight();
    model->getGrid().getRows().setValue (10, nullptr, {}, true);
    deliver();

    // Ten rows fill 240 pixels, which is 24 for each row.
    EXPECT_EQ (search().getGrid().getHeight(), 240);
    EXPECT_EQ (search().getHeight(), height) << "fixed at construction";

    model->getGrid().getCols().setValue (3, nullptr, {}, true);
    deliver();
    ASSERT_EQ (search().getGrid().getColumns().size(), 3);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (search().getGrid().getColumns()[i]->getBounds(), juce::Rectangle<int> (113 * i, 0, 113, 240)) << i;
}

TEST_F (SearchAreaTest, ARatingGestureRecountsAndModalContentShowsOverThePanel)
{
    // Taken before the click, so that only a count finished because of the rating satisfies the
    // check.
    const int runs = model->getGrid().getFinishedCountRuns();
    Mouse (window).click (at (panel->getResultArea().getRating()));
    deliver();
    EXPECT_GT (model->getGrid().getFinishedCountRuns(), runs);

    // The search for a provider starts at the list, deep inside the panel, and must arrive at the
    // panel itself.
    auto* provider = LayoutSlotProvider::findFor (&panel->getResultArea().getList());
    ASSERT_EQ (provider, static_cast<LayoutSlotProvider*> (panel.get()));
    EXPECT_EQ (provider->getStore(), static_cast<LayoutStore*> (model.get()));
}
