#pragma once

#include "AnalyserViewTestSupport.h"

#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/StereoAnalyzer.h"
#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"

namespace vrakt::test
{
/** Three stereo analysers "one", "two", "three" in a registry, and the reference list of "one". */
class ReferenceViewTest : public AnalyserViewTest
{
protected:
    ReferenceViewTest()
    {
        const char* names[] = { "one", "two", "three" };

        for (int i = 0; i < 3; ++i)
        {
            analysers[i]->setName (names[i]);
            registry.addAnalyser (analysers[i].get());
        }

        pumpPendingMessages();
    }

    ~ReferenceViewTest() override
    {
        for (auto& a : analysers)
            registry.removeAnalyser (a.get());
    }

    /** An entry for the analyser at the end of the list, as the "add" menu makes it. */
    AnalyserReference* addReference (Analyser& a)
    {
        auto* entry = a.createReference();
        entry->setAnalyser (&a);
        entry->setReferenceList (&references);
        entry->moveToList (&references, -1, nullptr);
        return entry;
    }

    /** The row an entry makes, as the column shows it. */
    std::unique_ptr<StereoAnalyzerReference::UI> rowOf (AnalyserReference* entry)
    {
        auto row = entry->createComponent();
        auto* ui = dynamic_cast<StereoAnalyzerReference::UI*> (row.get());
        EXPECT_NE (ui, nullptr);

        if (ui != nullptr)
            row.release();

        return std::unique_ptr<StereoAnalyzerReference::UI> (ui);
    }

    juce::StringArray entryNames() const
    {
        juce::StringArray names;

        for (int i = 0; i < references.getNumReferences(); ++i)
            names.add (references.getReference (i)->getName());

        return names;
    }

    AnalyzerList registry;
    std::unique_ptr<StereoAnalyzer> analysers[3] = { std::make_unique<StereoAnalyzer> (settings), std::make_unique<StereoAnalyzer> (settings), std::make_unique<StereoAnalyzer> (settings) };
    AnalyserReferences references { analysers[0].get(), &registry };
};
} // namespace vrakt::test
