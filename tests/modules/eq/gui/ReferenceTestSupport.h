/*
 * Sets up what the references pane tests share: four prepared EQs, three in one reference group
 * and one in another, and helpers that lead from an index in eqs to its reference and its visible
 * row. The constructor pumps messages before and after refreshing the list, so a test starts with
 * the references in place. A test calls openPane before it uses rows, rowOf or shownNames, since
 * these dereference the pane.
 */
#pragma once

#include "EQGuiTestSupport.h"
#include "MenuRecorder.h"

#include "framework/gui/lists/ListComp.h"
#include "framework/gui/lists/ListCompViewPort.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/ReferenceGUI.h"
#include "modules/eq/gui/ReferencesPane.h"

namespace vrakt::test
{
/** Registered EQs as a session holds them: "Kick", "Snare (*[" and "Bass" in group 1 and "Far" in
    group 2, with "Kick" the EQ whose editor is open; its references pane sits in the frame editor. */
class ReferenceTest : public EQGuiTest
{
protected:
    ReferenceTest()
    {
        for (auto [name, group] : { std::pair<const char*, int> { "Kick", 1 }, { "Snare (*[", 1 }, { "Bass", 1 }, { "Far", 2 } })
        {
            auto eq = std::make_unique<EQScenes> (true);
            eq->setName (name);
            eq->getReferenceGroupParameter().setValue (group, nullptr, {}, true);
            eq->prepareForFrames (44100.0, 2, 512);
            eqs.push_back (std::move (eq));
        }

        pumpPendingMessages();
        list().refresh();
        pumpPendingMessages();
    }

    ~ReferenceTest() override
    {
        // The pane was built on a pointer to kick, so it goes first; the EQs follow once pending
        // messages have run.
        pane.reset();
        pumpPendingMessages();
        eqs.clear();
        pumpPendingMessages();
    }

    EQScenes& kick() { return *eqs[0]; }
    EQScenesChildren& list() { return *kick().getChildren(); }
    // Looks the reference up by id, so the list's own order does not matter. eqs[i] must still
    // exist: a test that resets an entry cannot ask for its reference or row.
    EQScenesInstanceReference* ref (int i) { return list().findReferenceById (eqs[(size_t) i]->getId()); }

    void openPane()
    {
        pane = std::make_unique<ReferencesPane> (&kick());
        place (*pane, { 0, 0, 600, 300 });
        pumpPendingMessages();
    }

    ListComp& rows() { return *pane->getListView().getListComp(); }

    ReferenceGUI* rowOf (int i)
    {
        // A row that exists but is hidden counts as absent, so callers get null for both.
        auto* row = dynamic_cast<ReferenceGUI*> (rows().getRowFor (ref (i)));
        return row != nullptr && row->isVisible() ? row : nullptr;
    }

    juce::String shownNames()
    {
        juce::StringArray names;

        for (auto* item : rows().getShownItems())
            if (auto* r = dynamic_cast<EQScenesInstanceReference*> (item))
                names.add (r->getInstanceName());

        return sorted (names);
    }

    /** Sorted, so that a case reads as a set. */
    static juce::String sorted (juce::StringArray names)
    {
        names.sort (true);
        return names.joinIntoString ("|");
    }

    std::vector<std::unique_ptr<EQScenes>> eqs;
    std::unique_ptr<ReferencesPane> pane;
};
} // namespace vrakt::test
