/*
 * Checks the EQ's toolbar together with the window below it: where the controls lie, and how the
 * menu on the references toggle changes which EQ they act on. The fixture links three EQs, two of
 * them in one group, and builds toolbar and window on the first. Most tests queue a menu answer,
 * right-click the toggle and then read the focused instance, the selections and the parameters
 * behind the sliders. One test swaps in its own dialog service, to change the EQs while the menu
 * is open.
 */
#include "EQGuiTestSupport.h"

#include "framework/gui/lists/AudioItemEditor.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQScenesGUI.h"
#include "modules/eq/gui/EQToolbar.h"

using namespace vrakt::test;

namespace
{
/** Answers a menu after running something while it is open, as a user's other windows may. */
struct MenuWithSideEffect final : public DialogService
{
    // The members are initialised in the order they are declared, so the service becomes current
    // only once its answer and its side effect are in place. setCurrent hands back the service it
    // replaces, which the destructor puts back.
    MenuWithSideEffect (int answerToGive, std::function<void()> whileOpen)
        : answer (answerToGive)
        , sideEffect (std::move (whileOpen))
        , previous (DialogService::setCurrent (this))
    {
    }
    ~MenuWithSideEffect() override { DialogService::setCurrent (previous); }

    int showMenu (juce::PopupMenu&, const juce::PopupMenu::Options&) override
    {
        // Runs before the answer is returned, so the caller receives an item number from a menu
        // that was built before the change.
        sideEffect();
        return answer;
    }
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override {}

    int answer;
    std::function<void()> sideEffect;
    DialogService* previous;
};

/** Names the EQs' preset folder, as a chain's element factory does. */
struct PresetFolderFactory final : public XmlAbleFactory
{
    juce::String getName() const override { return "EQ"; }
    bool canCreateFrom (const juce::XmlElement&) const override { return false; }
    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement*) override { return nullptr; }
};

/** Two registered EQs of one group and a third of another, the first's window under its toolbar. */
class EQToolbarTest : public EQGuiTest
{
protected:
    EQToolbarTest()
    {
        editor->setSize (1000, 720);
        own->setFactory (&factory);
        other->setFactory (&factory);
        // Takes far out of the group that own and other stay in, so a menu listing the group must
        // leave it out.
        far->getReferenceGroupParameter().setValue (2, nullptr, {}, true);
        own->setNameIfChanged ("own");
        other->setNameIfChanged ("other");
        far->setNameIfChanged ("far");
        other->setColour (juce::Colours::red);
        ownBand = addPeak (*own, "mine");
        otherBand = addPeak (*other, "theirs");
        // Lets the messages posted by the changes above arrive before the toolbar and window are
        // built on these EQs.
        pumpPendingMessages();

        toolbar = std::make_unique<EQToolbar> (own.get(), own.get());
        place (*toolbar, { 0, 0, 900, 28 });
        window = std::make_unique<EQScenesGUI> (own.get());
        place (*window, { 0, 30, 900, 556 });
        pumpPendingMessages();
    }

    ~EQToolbarTest() override
    {
        window.reset();
        toolbar.reset();
    }

    EQScenesChildren& children() { return *own->getChildren(); }

    /** The menu item of the other EQ's reference in the submenu at base (1000 edit, 5000 show). */
    int itemFor (EQScenes& eq, int base)
    {
        // The item number is the base plus the reference's place in this list: at index 1, base
        // 1000 gives 1001 and base 5000 gives 5001. It holds only as long as the list keeps its
        // order.
        const auto group = children().getReferencesInGroup();

        for (int i = 0; i < group.size(); ++i)
            if (group[i]->getReferencedInstance() == &eq)
                return base + i;

        // The same number a JUCE popup menu returns when it is dismissed, so an EQ outside the
        // group chooses nothing.
        return 0;
    }

    // The answer has to be queued, or another dialog service installed, before this call, because
    // the menu is asked for and answered within it.
    void popupOnReferences()
    {
        mouse->click (toolbar->getReferencesToggle(), Mouse::right);
        pumpPendingMessages();
    }

    // Declared ahead of the EQs that are given its address, so it is destroyed after them.
    PresetFolderFactory factory;
    std::unique_ptr<EQScenes> own = std::make_unique<EQScenes> (true), other = std::make_unique<EQScenes> (true), far = std::make_unique<EQScenes> (true);
    EQSceneBand *ownBand = nullptr, *otherBand = nullptr;
    std::unique_ptr<EQToolbar> toolbar;
    std::unique_ptr<EQScenesGUI> window;
};

TEST_F (EQToolbarTest, LaysOutItsControlsFromTheLeft)
{
    auto& t = *toolbar;
    const int h = 28;
    struct Case
    {
        juce::Component* c;
        const char* id;
        int x, width;
    };

    // With h = 28 the preset bar takes 360 of the 900 pixels, from 112 to 472. Five toggles and
    // the phase slider follow, ending at 640, which would leave 204 for the history widget before
    // the last two squares.
    const int presetWidth = (int) (0.4 * 900);
    const int afterToggles = 4 * h + presetWidth + 6 * h;
    const Case cases[] {
        { &t.getSettingsButton(), "GlobalSettings", 0, h },
        { t.getDrySlider(), "DryControl", h, h },
        { t.getWetSlider(), "WetControl", 2 * h, h },
        { &t.getClearButton(), "EQClearButton", 3 * h, h },
        { t.getPresetBar(), "", 4 * h, presetWidth },
        { &t.getBandListToggle(), "", 4 * h + presetWidth, h },
        { &t.getBandEditorToggle(), "", 5 * h + presetWidth, h },
        { &t.getGraphToggle(), "", 6 * h + presetWidth, h },
        { &t.getAnalyserToggle(), "", 7 * h + presetWidth, h },
        { &t.getReferencesToggle(), "", 8 * h + presetWidth, h },
        { t.getPhaseSlider(), "", 9 * h + presetWidth, h },
        { t.getHistoryWidget(), "History", afterToggles, 900 - afterToggles - 2 * h },
        { t.getHelpSlider(), "", 900 - 2 * h, h },
    };

    // Outside a multi-effect product there is no history to undo in and no help switch.
    EXPECT_EQ (t.getHistoryWidget(), nullptr);
    EXPECT_EQ (t.getHelpSlider(), nullptr);

    for (const auto& c : cases)
    {
        // The history and help entries are null here and have no bounds to compare.
        if (c.c == nullptr)
            continue;

        EXPECT_EQ (c.c->getBounds(), juce::Rectangle<int> (c.x, 0, c.width, h)) << c.x;

        if (*c.id != 0)
            EXPECT_EQ (c.c->getComponentID(), c.id);
    }

    EXPECT_EQ (t.getComponentID(), "GlobalMenu");
    // The power slider exists and is bound to the scene's bypass, but it gets no area, which is
    // why the table above has no entry for it.
    ASSERT_NE (t.getPowerSlider(), nullptr);
    EXPECT_EQ (t.getPowerSlider()->getComponentID(), "EQPower");
    EXPECT_EQ (t.getPowerSlider()->getParameter(), &own->getScene().getBypassParameter());
    EXPECT_TRUE (t.getPowerSlider()->getBounds().isEmpty());
    EXPECT_EQ (t.getPhaseSlider()->getParameter(), &own->getLinPhaseParameter());
    EXPECT_TRUE (t.getAnalyserToggle().getButton()->getToggleState());
    EXPECT_FALSE (t.getReferencesToggle().getButton()->getToggleState());
}

TEST_F (EQToolbarTest, EditOtherMakesItTheEditedOneFramedInItsColourUntilDone)
{
    // Painted while own is still the edited one, as the reference for the pixels compared below.
    const auto before = paintInto (*toolbar);

    dialogs.menuAnswers = { itemFor (*other, 1000) };
    popupOnReferences();
    ASSERT_EQ (dialogs.questions.size(), 1u);

    // Only the other EQ of the group, once per submenu.
    const juce::StringArray expected { "show other", "other", "edit other", "other", "done" };
    EXPECT_EQ (dialogs.questions[0].menuItems, expected);

    EXPECT_EQ (children().getFocusedInstance(), other.get());
    EXPECT_EQ (toolbar->getDrySlider()->getParameter(), &other->getDryParameter());
    EXPECT_EQ (toolbar->getWetSlider()->getParameter(), &other->getWetParameter());
    ASSERT_NE (toolbar->getPresetBar(), nullptr);
    EXPECT_EQ (toolbar->getPresetBar()->getPresetList(), other->getPresetList());

    auto* shown = dynamic_cast<AudioItemListEditorComp*> (window->getEditorHolder()->getContent());
    ASSERT_NE (shown, nullptr);
    // The band reader now yields the other EQ's bands, though the window was made for own. The
    // holder is asked for its content again after the selection, since the earlier pointer may no
    // longer be what it shows.
    select (children().getBandReader(), { otherBand });
    EXPECT_EQ (dynamic_cast<AudioItemListEditorComp*> (window->getEditorHolder()->getContent())->getShownItem(), otherBand);

    // The 10 px line runs along the left edge up to the preset bar's end, in the other EQ's colour.
    const auto framed = paintInto (*toolbar);
    saveCapture (framed, "EQToolbar-editOther");
    const auto edge = framed.getPixelAt (2, 14), plain = before.getPixelAt (2, 14);
    // Compares how far red exceeds blue rather than red itself, so a merely brighter edge does not
    // pass. If the plain edge were a grey, with a difference of 0, the framed one would need more
    // than 20.
    EXPECT_GT (edge.getRed() - edge.getBlue(), plain.getRed() - plain.getBlue() + 20);
    // 20 pixels past the bar's end, x = 492, and near enough to the top that a line running on
    // would cover it.
    const auto pastBar = toolbar->getPresetBar()->getRight() + 20;
    EXPECT_TRUE (coloursNear (framed.getPixelAt (pastBar, 2), before.getPixelAt (pastBar, 2)));

    // The item for "done", outside both submenus' numbers. It returns the focus to own and empties
    // both selections.
    dialogs.menuAnswers = { 10000 };
    popupOnReferences();
    EXPECT_EQ (children().getFocusedInstance(), own.get());
    EXPECT_EQ (children().getSelection().getNumSelected(), 0);
    EXPECT_EQ (children().getSelectionSet().getNumSelected(), 0);
    EXPECT_EQ (toolbar->getDrySlider()->getParameter(), &own->getDryParameter());
    EXPECT_TRUE (coloursNear (paintInto (*toolbar).getPixelAt (2, 14), plain));
}

TEST_F (EQToolbarTest, ShowOtherKeepsEditingItselfAndClearActsOnTheFocusedOne)
{
    dialogs.menuAnswers = { itemFor (*other, 5000) };
    popupOnReferences();
    EXPECT_EQ (children().getFocusedInstance(), own.get());
    // Showing puts the reference into the selection set and the list selection, but leaves the
    // focus alone.
    auto* otherReference = children().findReferenceById (other->getId());
    EXPECT_TRUE (children().getSelectionSet().isSelected (otherReference));
    EXPECT_TRUE (children().getSelection().isSelected (otherReference));

    dialogs.menuAnswers = { itemFor (*other, 1000) };
    popupOnReferences();
    // Cleared after the switch to the other EQ, so the undo description read below can only come
    // from the clear button.
    history().clearHistory();
    mouse->click (toolbar->getClearButton());
    pumpPendingMessages();
    EXPECT_EQ (other->getScene().size(), 0);
    EXPECT_EQ (own->getScene().size(), 1);
    EXPECT_EQ (history().getUndoDescription(), "clear list");
    history().undo();
    EXPECT_EQ (other->getScene().size(), 1);
}

TEST_F (EQToolbarTest, AReferenceGoneWhileTheMenuIsOpenIsSkipped)
{
    // Worked out while the other EQ still exists; once it is gone the lookup would give 0.
    const auto item = itemFor (*other, 1000);
    MenuWithSideEffect menu (item, [this]
                             {
                                 // The instance has to go first: only then is its reference
                                 // unresolved, and so removed by the purge. The chosen number then
                                 // refers to an entry that has left the list, and the focus must
                                 // stay with own.
                                 other.reset();
                                 children().purgeUnresolvedReferences (nullptr); });
    popupOnReferences();
    EXPECT_EQ (children().getFocusedInstance(), own.get());
    EXPECT_EQ (children().getFocusSet().getNumSelected(), 0);
}
} // namespace
