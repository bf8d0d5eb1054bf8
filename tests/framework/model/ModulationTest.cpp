/*
 * Checks how modulation links are made, undone, highlighted, offered in a menu, restored from XML
 * and listed in a view. The fixture registers one provider with two sources at a target, and the
 * tests connect them through a context that keeps the links. A link is shared by its source and
 * its target, so the tests look at it from both ends as well as in the context. Changes made with
 * a history can be undone; passing nullptr makes the link without an undo step. Menu results find
 * their history through the component they are handed, which is why the fixture places a button
 * inside a window that has one.
 */
#include "framework/model/ContextModulationConnectionsListGUI.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModulationList.h"
#include "framework/model/OnOffParameter.h"
#include "tests/framework/model/ModulationTestSupport.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
// Owns the sources it offers. Sources made from XML and by TestFactory are appended to the same
// array, so a test finds the newest one with getLast().
class TestProvider final : public ModulationSourceProvider, public SimpleNamableObject
{
public:
    // Hands out plain pointers in array order; ownership stays with the provider. The position of
    // a source here decides its menu id.
    juce::Array<ModulationSource*> getModulationSources() override
    {
        juce::Array<ModulationSource*> all;
        for (auto* s : sources)
            all.add (s);
        return all;
    }

    // Takes just the name from the element. The stored id is not carried over, so the new source
    // has an id of its own.
    ModulationSource* createSourceFromXml (const juce::XmlElement& e) override
    {
        return sources.add (new TestSource (e.getStringAttribute ("name")));
    }

    juce::OwnedArray<TestSource> sources;
};

// Stands for the "create new source" part of the menu. It puts what it makes into the provider,
// which owns it, and returns a plain pointer.
class TestFactory final : public ModulationSourceFactory
{
public:
    explicit TestFactory (TestProvider& p)
        : provider (p)
    {
    }

    juce::String getName() const override { return "new lfo"; }

    ModulationSource* createSource (int, ModulationTarget&, juce::Component*) override
    {
        return makes ? provider.sources.add (new TestSource ("made")) : nullptr;
    }

    TestProvider& provider;
    // Set to false, the factory returns nullptr, as one that could not make a source would; no
    // link may come of that.
    bool makes = true;
};

// Gives the button a parent with a history. The button itself is a plain component, so the undo
// steps of a menu choice can reach this history by way of its parent.
class Window final : public juce::Component, public HistorySource
{
public:
    VraktHistory* getHistory() override { return &history; }
    VraktHistory history;
};

/** id and text of the top-level entries of a menu, separators left out. */
juce::StringArray entries (const juce::PopupMenu& menu)
{
    juce::StringArray found;
    // The iterator stays on the top level, so a submenu counts as one entry. getItem() may be
    // called after next() has returned true, not before.
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (! i.getItem().isSeparator)
            found.add (juce::String (i.getItem().itemID) + " " + i.getItem().text);
    return found;
}

// Members are destroyed in reverse order: the window with its history goes first, then the
// context, then the target and last the provider, so the context is gone before the two ends its
// links refer to.
struct ModulationTest : public ::testing::Test
{
    ModulationTest()
    {
        provider.setName ("lfos");
        // The order fixes the menu ids used below: A becomes 100 and B 101.
        provider.sources.add (new TestSource ("A"));
        provider.sources.add (new TestSource ("B"));
        target.addProvider (&provider);
        window.addChildComponent (button);
    }

    // Sources made later are appended, so these two positions keep pointing at A and B.
    TestSource& a() { return *provider.sources[0]; }
    TestSource& b() { return *provider.sources[1]; }

    TestProvider provider;
    OnOffParameter target { "gain", false };
    TestContext context;
    Window window;
    juce::Component button;
    // An alias, so tests read the same history that menu choices write to. It has to be declared
    // after window, from which it is initialised.
    VraktHistory& history = window.history;
};
} // namespace

// A target that no context has taken on must stay usable: its menu gets no entries, and connecting
// even a null source returns nullptr. A source without links gives a view of no height.
TEST (ModulationDormant, WithoutAContextThereAreNoMenusAndNoRows)
{
    OnOffParameter parameter ("p", false);
    juce::PopupMenu menu;
    parameter.addModulationMenu (menu, 0);
    EXPECT_EQ (menu.getNumItems(), 0);
    EXPECT_EQ (parameter.connectSource (nullptr, 0, nullptr), nullptr);

    TestSource source ("lfo");
    ContextModulationConnectionsListGUI view (&source);
    EXPECT_EQ (view.getNumRows(), 0);
    EXPECT_EQ (view.getHeight(), 0);
}

TEST_F (ModulationTest, LinksJoinTheContextAndBothEndsUndoably)
{
    history.startTransaction ("add modulation");
    auto* link = context.connectSource (&a(), target, 0, &history);
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (context.size(), 1);
    EXPECT_EQ (target.getConnections(), (juce::Array<ModulationLink*> { link }));
    EXPECT_EQ (a().getConnections(), (juce::Array<ModulationLink*> { link }));
    // Index -1 matches a link at whichever index it has, while a given index must match exactly,
    // so 1 finds nothing yet.
    EXPECT_EQ (context.findConnection (&a(), target, -1), link);
    EXPECT_EQ (context.findConnection (&a(), target, 1), nullptr);

    // Source, target and index together identify a link. The refused duplicate leaves the open
    // transaction intact, and the same pair at index 1 counts as a new link.
    EXPECT_EQ (context.connectSource (&a(), target, 0, &history), nullptr); // the same link
    EXPECT_NE (context.connectSource (&a(), target, 1, &history), nullptr); // another index

    // Both links were made in one transaction, so a single undo takes away both and a single redo
    // brings back both.
    history.undo();
    EXPECT_EQ (context.size(), 0);
    EXPECT_EQ (target.getNumConnections(), 0);
    EXPECT_EQ (a().getNumConnections(), 0);

    history.redo();
    EXPECT_EQ (target.getNumConnections(), 2);

    // Removing the target's links is undoable too.
    history.startTransaction ("delete element");
    // Runs in a transaction of its own, so the undo that follows brings the two links back without
    // also undoing their creation.
    target.removeAllConnections (&history);
    EXPECT_EQ (target.getNumConnections(), 0);
    EXPECT_EQ (context.size(), 0);
    history.undo();
    EXPECT_EQ (target.getNumConnections(), 2);
}

// Covers two ways to fail: the context refuses the pair, or the source returns no link. The second
// one also costs the work already done in the open transaction.
TEST_F (ModulationTest, RefusedPairsAndSourcesWithoutLinksMakeNothing)
{
    context.accepts = false;
    EXPECT_EQ (context.connectSource (&a(), target, 0, nullptr), nullptr);
    EXPECT_EQ (target.getNumConnections(), 0);

    context.accepts = true;
    a().makesLinks = false;
    history.startTransaction ("add modulation");
    // This link succeeds and is there to be lost: when the source A then makes no link, the
    // rollback removes B's link as well, and the size is 0 rather than 1.
    context.connectSource (&b(), target, 0, &history);
    EXPECT_EQ (context.connectSource (&a(), target, 0, &history), nullptr);
    EXPECT_EQ (context.size(), 0); // the open transaction was rolled back
}

TEST_F (ModulationTest, HighlightReachesBothEnds)
{
    auto* link = context.connectSource (&a(), target, 0, nullptr);
    target.setConnectionsHighlighted (true);
    EXPECT_TRUE (link->isHighlighted());
    // The highlight was set from the target; the source sees it because both ends hold the same
    // link.
    EXPECT_TRUE (a().isAnyConnectionHighlighted());

    a().setActive (true);
    // An active source is not enough. The link counts as active once its target is active too.
    EXPECT_FALSE (dynamic_cast<ModulationConnection*> (link)->isConnectionActive());
    target.setActive (true);
    EXPECT_TRUE (dynamic_cast<ModulationConnection*> (link)->isConnectionActive());
}

TEST_F (ModulationTest, TheMenuOffersProvidersThenFactoriesAndTogglesLinks)
{
    TestFactory factory (provider);
    target.addFactory (&factory);
    // Made without a history, so the undo descriptions checked below can come from the menu
    // choices alone.
    context.connectSource (&b(), target, 0, nullptr);

    juce::PopupMenu menu;
    context.addModulationMenu (target, menu, 0);
    // Headers and submenus have id 0, which no choice returns. Factories start at 1000, clear of
    // the ids of the providers' sources.
    EXPECT_EQ (entries (menu), (juce::StringArray { "0 modulation", "0 lfos", "0 create new source", "1000 new lfo" }));

    juce::PopupMenu::MenuItemIterator i (menu);
    // The first step reaches the "modulation" header and the second the "lfos" entry, whose
    // submenu is wanted.
    i.next();
    i.next();
    ASSERT_NE (i.getItem().subMenu, nullptr);
    EXPECT_EQ (entries (*i.getItem().subMenu), (juce::StringArray { "100 A", "101 B" }));

    // B is linked, so choosing it removes the link; A is not, so choosing it adds one.
    context.handleModulationMenuResult (target, 101, &button, 0);
    EXPECT_EQ (context.findConnection (&b(), target, -1), nullptr);
    EXPECT_EQ (history.getUndoDescription(), "remove modulation");

    context.handleModulationMenuResult (target, 100, &button, 0);
    EXPECT_NE (context.findConnection (&a(), target, -1), nullptr);
    EXPECT_EQ (history.getUndoDescription(), "add modulation");

    context.handleModulationMenuResult (target, 1000, &button, 0);
    // The factory appended its source to the provider, so the last one is the source that was just
    // made and linked.
    auto& made = *provider.sources.getLast();
    EXPECT_EQ (made.getName(), "made");
    EXPECT_TRUE (made.isPendingActivation());
    EXPECT_NE (context.findConnection (&made, target, -1), nullptr);

    factory.makes = false;
    // None of the next three results may change the number of links: a factory that makes nothing,
    // a menu closed without a choice, and an id beyond the providers.
    const int before = context.size();
    context.handleModulationMenuResult (target, 1000, &button, 0);
    context.handleModulationMenuResult (target, 0, &button, 0);
    context.handleModulationMenuResult (target, 900, &button, 0); // no ninth provider
    EXPECT_EQ (context.size(), before);
}

TEST_F (ModulationTest, StoredLinksResolveByIdOrFromTheirSource)
{
    // Not registered with a provider, so its id cannot be resolved and its link has to wait.
    TestSource later ("later");

    juce::XmlElement stored ("modulations");
    auto* byId = stored.createNewChildElement ("link");
    byId->setAttribute ("sourceid", a().getSourceIdText());
    auto* waiting = stored.createNewChildElement ("link");
    waiting->setAttribute ("sourceid", later.getSourceIdText());

    // Resolving consumes the XML: a child whose link was made is removed, while one whose source
    // is unknown stays and leaves the target pending.
    context.resolveModulations (target, stored, 0, nullptr);
    EXPECT_NE (context.findConnection (&a(), target, 0), nullptr);
    ASSERT_EQ (stored.getNumChildElements(), 1); // the resolved child left the copy
    EXPECT_EQ (stored.getChildElement (0)->getStringAttribute ("sourceid"), later.getSourceIdText());
    EXPECT_EQ (context.getNumPendingTargets(), 1);

    // With flags other than 2 a link may bring its own source along.
    juce::XmlElement withSource ("link");
    withSource.setAttribute ("sourceid", "gone");
    withSource.createNewChildElement ("source")->createNewChildElement ("lfo")->setAttribute ("name", "carried");

    juce::XmlElement carried ("modulations");
    // Adds a copy, since the parent takes ownership of its child and the same template is needed
    // again for the last case.
    carried.addChildElement (new juce::XmlElement (withSource));
    context.resolveModulations (target, carried, 1, nullptr);
    auto& made = *provider.sources.getLast();
    EXPECT_EQ (made.getName(), "carried");
    // The carried source is created anew under another id, so the link is made to the new source
    // and not looked up by the stored id.
    EXPECT_NE (made.getSourceIdText(), "gone");
    EXPECT_NE (context.findConnection (&made, target, 0), nullptr);
    EXPECT_EQ (carried.getNumChildElements(), 0);

    juce::XmlElement onlyTwo ("modulations");
    onlyTwo.addChildElement (new juce::XmlElement (withSource));
    context.resolveModulations (target, onlyTwo, 2, nullptr);
    // With flags 2 the carried source is ignored. The id "gone" matches nothing, so the child
    // stays unresolved.
    EXPECT_EQ (onlyTwo.getNumChildElements(), 1);
}

TEST_F (ModulationTest, TheListViewStacksOneRowPerLink)
{
    // Lets the test set the list of links directly, apart from what the context holds.
    struct Source final : public ModulationConnectionSource
    {
        juce::Array<ModulationLink*> getConnections() override { return links; }
        juce::Array<ModulationLink*> links;
    };

    struct Rows final : public AudioItem::ListComponentFactory
    {
        std::unique_ptr<juce::Component> createListComponent (AudioItem&) override
        {
            auto row = std::make_unique<juce::Component>();
            row->setSize (10, rowHeight);
            return row;
        }

        int rowHeight = 30;
    };

    Rows rows;
    // Declared after the rows it offers and before the view, so the view goes first and the rows
    // outlive the override.
    EditorServices::ScopedOverride scope;
    scope.provide<AudioItem::ListComponentFactory> (rows);

    Source source;
    ContextModulationConnectionsListGUI view (&source);
    EXPECT_EQ (view.getHeight(), 0);

    source.links.add (context.connectSource (&a(), target, 0, nullptr));
    source.links.add (context.connectSource (&b(), target, 0, nullptr));
    // Called directly in place of a change message, so the view rebuilds its rows at once and no
    // message loop is needed.
    view.changeListenerCallback (&source);
    EXPECT_EQ (view.getNumRows(), 2);
    // Two rows of 30 stacked give 60.
    EXPECT_EQ (view.getHeight(), 60);

    // A row without a height must not make the list vanish: with one link left, the view falls
    // back to its minimum height.
    rows.rowHeight = 0;
    source.links.removeLast();
    view.changeListenerCallback (&source);
    EXPECT_EQ (view.getHeight(), ContextModulationConnectionsListGUI::minimumRowHeight);
}
