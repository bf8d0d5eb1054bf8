#pragma once

#include "tests/framework/gui/GuiTestSupport.h"
#include "tests/modules/tagging/TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/gui/layout/UIStateSource.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/gui/OstrimaGUI.h"
#include "modules/tagging/gui/TaggingViews.h"

namespace vrakt::test
{
/** A window that offers an undo history and a UI state to the browser inside it. */
class BrowserWindow final : public juce::Component, public HistorySource, public UIStateSource
{
public:
    BrowserWindow() { setSize (340, 657); }
    VraktHistory* getHistory() override { return &history; }
    juce::XmlElement* getUIStateElement() override { return &state; }

    VraktHistory history;
    juce::XmlElement state { "uistate" };
};

/** A real catalogue on screen: seeded tags (20 in the first column, 3 in the second), four WAV files
    imported into the user's default catalogue, the first two linked to the first tag and one to the second; the browser panel at
    340 x 657 in a window of its own. */
class BrowserTest : public TaggingTest
{
protected:
    BrowserTest()
    {
        EditorLayer::install();
        TaggingViews::install();
        ignoreXErrors();
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();

        juce::StringArray seeds;

        for (int i = 1; i <= 20; ++i)
            seeds.add ("tag" + juce::String (i));

        while (seeds.size() < 50)
            seeds.add ({});

        seeds.addArray ({ "wet", "dry", "far" });
        seedFile().getParentDirectory().createDirectory();
        seedFile().replaceWithText (seeds.joinIntoString ("\n"));

        for (auto name : { "kick.wav", "snare.wav", "hat.wav", "pad.wav" })
        {
            auto file = samples().getChildFile (name);
            writeAudioFile (file);
            files.add (file.getFullPathName());
        }

        model = std::make_unique<Ostrima>();
        model->createFileTypes();
        // Previews sound once the player has a rate, as in the running instrument.
        model->getPlayer().prepareToPlay (256, 48000.0);
        settle (*model);

        // Imports run one at a time, on a worker.
        for (const auto& [paths, tagName] : { std::pair<juce::StringArray, const char*> { { files[0], files[1] }, "tag1" }, { { files[2] }, "tag2" }, { { files[3] }, "wet" } })
        {
            EXPECT_TRUE (model->addFiles (paths, { tagId (tagName) }));
            deliver();
        }

        model->getResults().requery();
        deliver();
    }

    ~BrowserTest() override
    {
        closePanel();
        settle (*model);
    }

    void openPanel()
    {
        panel = std::make_unique<OstrimaGUI> (model.get());
        panel->setSize (panel->getTypeFilterWidth() + 100, 657);
        window.addAndMakeVisible (*panel);
        window.addToDesktop (0);
        window.setVisible (true);
        settle (*model);
    }

    void closePanel()
    {
        panel.reset();
        window.removeFromDesktop();
    }

    juce::File samples() const { return userFile ("samples"); }
    juce::File catalogue() const { return model->getDatabase()->getFile(); }

    int tagId (const juce::String& name) const
    {
        for (auto* tag : model->getTags())
            if (tag->getName() == name)
                return tag->getId();

        return -1;
    }

    Tag* tag (const juce::String& name) const
    {
        for (auto* t : model->getTags())
            if (t->getName() == name)
                return t;

        return nullptr;
    }

    juce::String tool (const juce::String& sql) const { return sqliteTool (catalogue(), sql).trim(); }

    /** Where a point of the component lies in the window, for the peer's gestures. */
    juce::Point<int> at (juce::Component& c, juce::Point<int> local = { -1, -1 }) const
    {
        if (local.x < 0)
            local = c.getLocalBounds().getCentre();

        return window.getLocalPoint (&c, local);
    }

    /** Lets an import, the searches and the counts end and their messages arrive. */
    void deliver()
    {
        if (model->isImporting())
            EXPECT_TRUE (model->waitForImport (20000));

        settle (*model);
    }

    DrommelLook& look = *DrommelLook::getInstance();
    juce::StringArray files;
    std::unique_ptr<Ostrima> model;
    BrowserWindow window;
    std::unique_ptr<OstrimaGUI> panel;
};
} // namespace vrakt::test
