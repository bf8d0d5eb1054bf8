/*
 * Checks that a view of modulation links has as many rows as its source reports and a height that
 * sums them. A local source holds the links, a local factory supplies plain components as rows,
 * and the scoped override makes the view use that factory. The tests call the change callback
 * directly, so the view updates without a message pump.
 */
#include "framework/gui/lists/ContextModulationConnectionsListGUI.h"
#include "framework/model/EditorServices.h"
#include "framework/model/OnOffParameter.h"
#include "tests/framework/model/ModulationTestSupport.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
struct ModulationListView : public ::testing::Test
{
    TestSource a { "A" }, b { "B" };
    OnOffParameter target { "gain", false };
    TestContext context;
};
} // namespace

TEST (ModulationListViewDormant, WithoutLinksThereAreNoRows)
{
    TestSource source ("lfo");
    ContextModulationConnectionsListGUI view (&source);
    EXPECT_EQ (view.getNumRows(), 0);
    EXPECT_EQ (view.getHeight(), 0);
}

TEST_F (ModulationListView, StacksOneRowPerLink)
{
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

    // Declared before the override and the view, so it outlives both: locals are destroyed in
    // reverse order and the view still uses the factory.
    Rows rows;
    EditorServices::ScopedOverride scope;
    scope.provide<AudioItem::ListComponentFactory> (rows);

    Source source;
    ContextModulationConnectionsListGUI view (&source);
    EXPECT_EQ (view.getHeight(), 0);

    source.links.add (context.connectSource (&a, target, 0, nullptr));
    source.links.add (context.connectSource (&b, target, 0, nullptr));
    view.changeListenerCallback (&source);
    EXPECT_EQ (view.getNumRows(), 2);
    EXPECT_EQ (view.getHeight(), 60);

    // A row of height 0 is raised to the minimum, so the single remaining link still takes up
    // space.
    rows.rowHeight = 0;
    source.links.removeLast();
    view.changeListenerCallback (&source);
    EXPECT_EQ (view.getHeight(), ContextModulationConnectionsListGUI::minimumRowHeight);
}
