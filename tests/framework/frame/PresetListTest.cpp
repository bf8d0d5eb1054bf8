/*
 * Drives a preset list through a product built on a frame: listing files in menus, applying and
 * stepping through them, snapshots, saving, undo and restoring from XML. The fixture supplies
 * temporary user and common folders and scripted dialog answers, so no test needs a real user. A
 * test calls makeProduct() before list() or writePreset(), then acts on the list and compares the
 * product's level with the current preset and the last file. These two are separate pieces of
 * state, which is why many tests check both.
 */
#include "PresetTestProduct.h"

#include "framework/model/EditorServices.h"
#include "framework/model/IconProvider.h"
#include "framework/model/PresetListMaker.h"
#include "framework/model/VraktHistory.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/SmallDisk.h"
#include "support/TempMakerFolders.h"

#include <regex>
#include <thread>

namespace
{
/** Names each drawing after its icon, so a test can read which icon a menu item carries. */
struct NamingIconProvider final : public IconProvider
{
    // The scope member has its initializer below, so it is already built when this body registers
    // the provider in it.
    NamingIconProvider() { scope.provide<IconProvider> (*this); }

    std::unique_ptr<juce::Drawable> createIcon (const juce::String& id, bool) override
    {
        auto icon = std::make_unique<juce::DrawablePath>();
        icon->setName (id);
        return icon;
    }

    EditorServices::ScopedOverride scope { EditorServices::ScopedOverride::Start::keepingTheOthers };
};

/** Answers, at each preset it is handed, whether another thread could have taken the lock. */
struct LockProbe final : public PresetListListener
{
    explicit LockProbe (juce::CriticalSection& l)
        : lock (l)
    {
    }

    void presetLoaded (PresetListBase*, const juce::XmlElement&, VraktHistory*, int) override
    {
        bool taken = false;
        // The attempt has to come from a second thread. A CriticalSection is re-entrant, so
        // tryEnter() on the thread that already holds it would succeed and prove nothing.
        std::thread other ([&]
                           {
                               taken = lock.tryEnter();
                               // A lock that was free is given back at once, as the thread is
                               // about to end and nobody else could release it.
                               if (taken)
                                   lock.exit(); });
        // Joining before taken is read keeps the two threads from touching it at the same time.
        other.join();
        ++calls;
        // Once one call has found the lock free this stays false, so a single check at the end
        // covers the calls before it.
        heldEveryTime = heldEveryTime && ! taken;
    }

    juce::CriticalSection& lock;
    int calls = 0;
    bool heldEveryTime = true;
};

struct MenuEntry
{
    juce::String text, icon;
    int id = 0;
    // Borrowed from the menu that was read, so it is valid only as long as that menu lives.
    const juce::PopupMenu* subMenu = nullptr;
};

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        // An item without an image gets an empty icon name, which is how a test recognises a
        // preset that carries no mark.
        entries.push_back ({ item.text, item.image != nullptr ? item.image->getName() : juce::String(), item.itemID, item.subMenu.get() });
    }

    return entries;
}

juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (const auto& entry : entriesOf (menu))
        texts.add (entry.text);

    return texts;
}

class PresetListTest : public vrakt::test::MessageLoopTest
{
protected:
    // Must run before list() or writePreset(), which go through the product pointer. It is a step
    // of its own so that a test can first put files in place for the product to find while it is
    // being made.
    PresetTestProduct& makeProduct()
    {
        product = new PresetTestProduct (&frame);
        return *product;
    }

    PresetListBase& list() { return *product->getPresetList(); }
    VraktHistory* history() { return frame.getHistory(); }

    juce::File userFolder() const { return folders.getUser().getChildFile ("TarnvelPro/presets"); }
    juce::File factoryFolder() const { return folders.getCommon().getChildFile ("TarnvelPro/presets"); }

    /** A preset file of the product's state with the level set to the value. */
    juce::File writePreset (const juce::File& file, double level, const juce::String& presetName = {})
    {
        // The product's own level is borrowed for the moment of createPreset() and then put back.
        // With the level at 0.5, writing a preset of 0.1 puts 0.1 in the file and leaves the
        // product at 0.5.
        const auto before = product->level.getValue();
        product->level.setValue (level, nullptr, {}, true);
        auto preset = product->createPreset (nullptr, 1);
        product->level.setValue (before, nullptr, {}, true);

        // Without a name the preset keeps what createPreset() gave it.
        if (presetName.isNotEmpty())
            preset->setAttribute ("presetName", presetName);

        EXPECT_TRUE (preset->writeToFile (file, false));
        return file;
    }

    static juce::File writeText (const juce::File& file, const juce::String& text)
    {
        // Makes the parent folders first, so tests can name nested paths such as live/set.XML.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // The order of these members counts: the folders and the dialogs are in place before the frame
    // is built, and are destroyed after it.
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    VraktFrame frame;
    PresetTestProduct* product = nullptr;
};
} // namespace

TEST_F (PresetListTest, AProductsListLivesInTheProductsFoldersAndServesTheProduct)
{
    makeProduct();

    EXPECT_EQ (list().getType(), "TarnvelPro");
    EXPECT_EQ (list().getFactoryFolder(), factoryFolder());
    EXPECT_EQ (list().getUserFolder(), userFolder());
    EXPECT_EQ (list().getCurrentPreset(), nullptr);
    EXPECT_EQ (list().getCurrentPresetName(), "(select TarnvelPro preset)");
    EXPECT_EQ (list().getLastFile(), juce::File());
    EXPECT_EQ (list().getEffectivePresetSource(), product);
    EXPECT_TRUE (list().isUndoable());
    EXPECT_EQ (list().getIconName(), "save");

    const SimpleTaggedItem ours ("x.xml", "TarnvelPro", "x"), theirs ("x.xml", "Other", "x");
    // The two items differ only in their second argument, so that alone decides whether the list
    // accepts them.
    EXPECT_TRUE (list().acceptsTaggedItem (const_cast<SimpleTaggedItem*> (&ours)));
    EXPECT_FALSE (list().acceptsTaggedItem (const_cast<SimpleTaggedItem*> (&theirs)));
}

TEST_F (PresetListTest, TheFactoryInitPresetBecomesCurrentWithoutBeingApplied)
{
    // Written before the product is made, since the list has to find it then. It holds a level of
    // 0.9 while the product stays at 0.5, which shows that the preset is named as current but its
    // values are not used.
    writeText (factoryFolder().getChildFile ("init.xml"), "<preset type='TarnvelPro' presetName='init'><parameters name='pluginParameters'><parameter name='level' value='0.9'/></parameters></preset>");
    makeProduct();

    EXPECT_EQ (list().getCurrentPresetName(), "init");
    EXPECT_EQ (list().getLastFile(), factoryFolder().getChildFile ("init.xml"));
    EXPECT_EQ (product->level.getValue(), 0.5);
}

TEST_F (PresetListTest, TheMenuListsUserThenFactoryPresetsOfTheTypeAndChecksTheLoadedOne)
{
    NamingIconProvider icons;
    makeProduct();

    {
        juce::PopupMenu empty;
        juce::Array<juce::File> files;
        // With no files there are still two submenus, so the factory and user entries can be
        // reached by a fixed index in the checks below.
        list().buildMenu (empty, files, 1);
        const auto top = entriesOf (empty);
        ASSERT_EQ (top.size(), 2u);
        EXPECT_EQ (top[0].text, "factory");
        EXPECT_EQ (top[0].icon, "logo");
        EXPECT_EQ (top[1].text, "user");
        EXPECT_EQ (top[1].icon, "user");
        EXPECT_TRUE (entriesOf (*top[1].subMenu).empty());
        EXPECT_TRUE (files.isEmpty());
    }

    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "Alpha");
    // This file and the next two must be left out of the list: a fitting root but the wrong
    // extension, a root of another type, and a root tag that never closes.
    writeText (userFolder().getChildFile ("notes.txt"), "<preset type='TarnvelPro' presetName='notes'/>");
    writeText (userFolder().getChildFile ("other.xml"), "<preset type='Other' presetName='other'/>");
    writeText (userFolder().getChildFile ("broken.xml"), "<preset type='Tarn");
    // A folder without a preset of the type must not show up as an empty submenu.
    writeText (userFolder().getChildFile ("empty/other.xml"), "<preset type='Other'/>");
    // Checks the looser forms that are still listed: an upper-case extension, and the attributes
    // typename and name in place of type and presetName.
    const auto live = writeText (userFolder().getChildFile ("live/set.XML"), "<preset typename='TarnvelPro' name='Set'/>");
    const auto init = writeText (factoryFolder().getChildFile ("init.xml"), "<TarnvelPro/>");
    // The link sits in the factory folder and points to the user folder. If it were followed, the
    // user presets would be listed a second time as factory ones.
    ASSERT_TRUE (userFolder().createSymbolicLink (factoryFolder().getChildFile ("linked"), true));

    juce::PopupMenu menu;
    juce::Array<juce::File> files;
    const auto range = list().buildMenu (menu, files, 10);

    EXPECT_EQ (files.size(), 3);
    EXPECT_TRUE (files.contains (a));
    EXPECT_TRUE (files.contains (live));
    EXPECT_EQ (files.getLast(), init); // the linked folder is not followed
    // An item's id is the first id plus the file's index: from 10, the three files take 10, 11 and
    // 12. The range ends at 14, exclusive, so it reaches beyond the last file's id.
    EXPECT_EQ (range, juce::Range<int> (10, 14));
    EXPECT_EQ (list().getAllPresetFiles(), files);

    const auto top = entriesOf (menu);
    ASSERT_EQ (top.size(), 2u);
    EXPECT_EQ (textsOf (*top[0].subMenu), juce::StringArray ("init"));
    // The factory submenu comes first in the menu although its files come last in the array, so
    // init has index 2 and id 10 + 2 = 12.
    EXPECT_EQ (entriesOf (*top[0].subMenu)[0].id, 12);

    auto user = textsOf (*top[1].subMenu);
    // Sorted here so that the check does not depend on whether files or folders come first.
    user.sort (false);
    EXPECT_EQ (user, juce::StringArray ({ "Alpha", "live" }));

    for (const auto& entry : entriesOf (*top[1].subMenu))
    {
        if (entry.subMenu != nullptr)
        {
            EXPECT_EQ (textsOf (*entry.subMenu), juce::StringArray ("Set"));
        }
    }

    // Builds a new menu on each call, because an item's icon is settled when the menu is built.
    // The entry is found by its id, 1 plus the index of the file.
    const auto iconOfA = [&]
    {
        juce::PopupMenu m;
        juce::Array<juce::File> f;
        list().buildMenu (m, f, 1);

        for (const auto& entry : entriesOf (*entriesOf (m)[1].subMenu))
            if (entry.id == 1 + f.indexOf (a))
                return entry.icon;

        return juce::String ("(not listed)");
    };

    EXPECT_EQ (iconOfA(), "");

    ASSERT_TRUE (list().applyPresetFile (a, nullptr, 1));
    EXPECT_EQ (product->level.getValue(), 0.1);
    EXPECT_EQ (iconOfA(), "checked");

    product->level.setValue (0.2, nullptr, {}, true);
    EXPECT_EQ (iconOfA(), "checked"); // nobody told the list yet

    // Called by hand in place of a change message. Until then the list keeps its earlier answer,
    // even though the level has gone from 0.1 to 0.2.
    list().changeListenerCallback (nullptr);
    EXPECT_EQ (iconOfA(), "semiChecked");
    EXPECT_FALSE (list().stateMatchesLastFile());
}

TEST_F (PresetListTest, EditsRecordedInTheFrameHistoryReachTheList)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    list().applyPresetFile (a, nullptr, 1);
    ASSERT_TRUE (list().stateMatchesLastFile());

    // Unlike the direct edit in the menu test, this one goes through the frame's history, and
    // nobody calls the list's callback by hand.
    product->level.setValue (0.7, history(), "level", true);
    // The news may arrive only when messages are delivered, so the loop is pumped until the answer
    // changes.
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return ! list().stateMatchesLastFile(); }));
}

TEST_F (PresetListTest, NextAndPreviousStopAtBothEnds)
{
    makeProduct();

    for (int i = 0; i < 3; ++i)
        writePreset (userFolder().getChildFile ("p" + juce::String (i) + ".xml"), 0.1 * (i + 1));

    const auto files = list().getAllPresetFiles();
    ASSERT_EQ (files.size(), 3);
    // Reads the expected level from the file itself, so the checks hold in whatever order the list
    // gives the three files.
    const auto levelOf = [&] (int index)
    { return juce::parseXML (files[index])->getChildByName ("parameters")->getChildElement (0)->getDoubleAttribute ("value"); };

    // No last file: nothing to step from.
    EXPECT_FALSE (list().hasNext());
    EXPECT_FALSE (list().hasPrevious());
    list().loadNext (nullptr);
    EXPECT_EQ (list().getCurrentPreset(), nullptr);

    list().applyPresetFile (files[0], nullptr, 1);
    EXPECT_FALSE (list().hasPrevious());
    EXPECT_TRUE (list().hasNext());
    // At the first file a step back must leave the last file as it is, not wrap round to the end.
    list().loadPrevious (nullptr);
    EXPECT_EQ (list().getLastFile(), files[0]);

    // A step works with or without a history: these two calls go from index 0 to 1 and then to 2.
    list().loadNext (nullptr);
    list().loadNext (history());
    EXPECT_EQ (list().getLastFile(), files[2]);
    EXPECT_EQ (product->level.getValue(), levelOf (2));
    EXPECT_FALSE (list().hasNext());
    EXPECT_TRUE (list().hasPrevious());

    list().loadNext (history());
    EXPECT_EQ (list().getLastFile(), files[2]);

    list().loadPrevious (history());
    EXPECT_EQ (list().getLastFile(), files[1]);
    EXPECT_EQ (product->level.getValue(), levelOf (1));
}

TEST_F (PresetListTest, AListedPresetFileThatDoesNotReadWholeIsRefusedByEveryWayOfPickingIt)
{
    makeProduct();

    for (int i = 0; i < 3; ++i)
        writePreset (userFolder().getChildFile ("p" + juce::String (i) + ".xml"), 0.1 * (i + 1));

    // The middle one cut short: its root still names the type, so it is listed.
    const auto cut = userFolder().getChildFile ("p1.xml");
    const auto whole = cut.loadFileAsString();
    writeText (cut, whole.substring (0, whole.length() / 2));
    const auto files = list().getAllPresetFiles();
    ASSERT_EQ (files.size(), 3);
    // The picks below rely on the cut file being the middle one. Index 1 is what a step from
    // either end reaches, and what menu id 2 stands for, since the answers count from 1.
    ASSERT_EQ (files[1], cut);

    // Each entry aims at the cut file by another route: forwards, backwards, from the menu with a
    // history, and from the menu without one, where the pick would otherwise be handed back.
    const std::function<void()> picks[] = {
        [&] { list().loadNext (history()); },
        [&] { list().loadPrevious (history()); },
        [&] { dialogs.menuAnswers = { 2 }; list().showMenu (history(), nullptr); },
        [&] { dialogs.menuAnswers = { 2 }; EXPECT_EQ (list().showMenu (nullptr, nullptr), nullptr); },
    };

    for (int k = 0; k < (int) std::size (picks); ++k)
    {
        // Only the step backwards, k == 1, starts from the last file; the others start from the
        // first. Both are whole files, so this apply must succeed and also resets what the
        // previous pick could have changed.
        const auto from = k == 1 ? files[2] : files[0];
        ASSERT_TRUE (list().applyPresetFile (from, nullptr, 1));
        const auto level = product->level.getValue();
        // Emptied so that the count below covers this pick alone.
        dialogs.questions.clear();

        picks[k]();

        EXPECT_EQ (list().getLastFile(), from) << k;
        EXPECT_EQ (product->level.getValue(), level) << k;
        int messages = 0;
        for (auto& q : dialogs.questions)
            messages += q.kind == "message" && q.message.contains ("p1.xml") ? 1 : 0;
        // Exactly one message has to name the file: a silent refusal gives 0, and reporting it at
        // two levels would give 2.
        EXPECT_EQ (messages, 1) << k;
    }
}

TEST_F (PresetListTest, ASnapshotStoresItsTimeAndLoadsWithoutTouchingTheCurrentPreset)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    list().applyPresetFile (a, nullptr, 1);
    // Moves the level away from the 0.1 in the file, so the snapshot can be told from a reload of
    // that file.
    product->level.setValue (0.6, nullptr, {}, true);

    list().takeSnapshot();
    ASSERT_EQ (list().getNumSnapshots(), 1);
    const auto time = list().getSnapshot (0)->getStringAttribute ("time");
    // The whole string has to match a twelve-hour clock with seconds: 9:05:07pm passes, 21:05:07
    // does not.
    EXPECT_TRUE (std::regex_match (time.toStdString(), std::regex (R"(\d{1,2}:\d\d:\d\d(am|pm))"))) << time;

    product->level.setValue (0.9, nullptr, {}, true);
    // Opens a transaction so that one undo takes back the load by itself, from 0.6 to 0.9.
    history()->startTransaction ("load snapshot");
    list().loadSnapshot (0, history());
    EXPECT_EQ (product->level.getValue(), 0.6);
    EXPECT_EQ (list().getCurrentPresetName(), "a");
    EXPECT_EQ (list().getLastFile(), a);

    history()->undo();
    EXPECT_EQ (product->level.getValue(), 0.9);

    // With one snapshot held, 0 is the only valid index. One past the end and a negative index
    // must both change nothing.
    list().loadSnapshot (1, history());
    list().loadSnapshot (-1, history());
    EXPECT_EQ (product->level.getValue(), 0.9);

    list().takeSnapshot();
    list().removeSnapshot (0);
    EXPECT_EQ (list().getNumSnapshots(), 1);
    list().clearSnapshots();
    EXPECT_EQ (list().getNumSnapshots(), 0);

    // A list whose source is only a listener takes none.
    PresetList<Preset> borrowed ("TarnvelPro", "TarnvelPro/presets", {});
    borrowed.addListener (product);
    EXPECT_EQ (borrowed.getEffectivePresetSource(), product);
    borrowed.takeSnapshot();
    EXPECT_EQ (borrowed.getNumSnapshots(), 0);
}

TEST_F (PresetListTest, SavingWritesTheFileAndMakesItTheCurrentPreset)
{
    makeProduct();
    product->level.setValue (0.4, nullptr, {}, true);

    // No file answer is queued, so the dialog counts as cancelled. The user folder is there
    // afterwards all the same, but no preset has become current.
    EXPECT_EQ (list().savePresetAs(), nullptr); // cancelled
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "files");
    EXPECT_EQ (dialogs.questions[0].title, "save preset");
    EXPECT_EQ (dialogs.questions[0].message, "*.xml");
    EXPECT_TRUE (userFolder().isDirectory());
    EXPECT_EQ (list().getCurrentPreset(), nullptr);

    // The chosen name has no extension. The list adds it, so the file is mine.xml, and the preset
    // takes the name mine.
    dialogs.fileAnswers.push_back ({ userFolder().getChildFile ("mine") });
    auto* saved = list().savePresetAs();
    ASSERT_NE (saved, nullptr);

    const auto file = userFolder().getChildFile ("mine.xml");
    // The pointer returned is the list's own current preset, not a separate copy.
    EXPECT_EQ (saved, list().getCurrentPreset());
    EXPECT_EQ (saved->getFile(), file.getFullPathName());
    EXPECT_EQ (list().getCurrentPresetName(), "mine");
    EXPECT_EQ (list().getLastFile(), file);
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("presetName"), "mine");
    EXPECT_TRUE (list().stateMatchesLastFile());
    // One file in total means that no temporary file and no mine without extension is left behind.
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

    // Making a tagged item asks for a file just as saving does, so it uses up a file answer too.
    // The item carries the full path as its content and the file name without extension as its
    // name.
    dialogs.fileAnswers.push_back ({ userFolder().getChildFile ("tagged.xml") });
    const auto item = list().createTaggedItem();
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getContentText(), userFolder().getChildFile ("tagged.xml").getFullPathName());
    EXPECT_EQ (item->getTypeText(), "TarnvelPro");
    EXPECT_EQ (item->getName(), "tagged");
}

TEST_F (PresetListTest, AFailedSaveIsShownAndChangesNeitherCurrentPresetNorLastFile)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    list().applyPresetFile (a, nullptr, 1);

    // Nothing can be written below a regular file, not even as root.
    const auto blocker = writeText (userFolder().getChildFile ("blocker"), "kept");
    dialogs.fileAnswers.push_back ({ blocker.getChildFile ("b.xml") });

    EXPECT_EQ (list().savePresetAs(), nullptr);
    // The first question is the file dialog and the second is the message about the failure.
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.questions[1].kind, "message");
    EXPECT_EQ (dialogs.questions[1].message, "Couldn't write to the specified file!");
    EXPECT_EQ (list().getCurrentPresetName(), "a");
    EXPECT_EQ (list().getLastFile(), a);
    // The file that stood in the way must not be replaced by a folder or overwritten.
    EXPECT_EQ (blocker.loadFileAsString(), "kept");
}

TEST_F (PresetListTest, SavingOverAPresetOnAFullDiskKeepsItsBytesTellsTheUserAndIsNotReportedDone)
{
    vrakt::test::SmallDisk disk;

    if (! disk.isMounted())
        GTEST_SKIP() << "no small filesystem can be mounted here (that needs root)";

    makeProduct();
    const auto a = writePreset (disk.getFolder().getChildFile ("a.xml"), 0.1, "a");
    list().applyPresetFile (a, nullptr, 1);
    // Comparing all the bytes also catches a file that was cut short or emptied before the write
    // failed.
    juce::MemoryBlock before;
    ASSERT_TRUE (a.loadFileAsData (before));

    product->level.setValue (0.9, nullptr, {}, true);
    // Filled only now, because writing the first version of the preset needed room on the disk.
    disk.fill (0);
    dialogs.fileAnswers.push_back ({ a });

    EXPECT_EQ (list().savePresetAs(), nullptr);
    ASSERT_FALSE (dialogs.questions.empty());
    EXPECT_EQ (dialogs.questions.back().message, "Couldn't write to the specified file!");
    juce::MemoryBlock after;
    a.loadFileAsData (after);
    EXPECT_TRUE (after == before) << after.getSize() << " of " << before.getSize() << " bytes left";
    EXPECT_EQ (list().getCurrentPresetName(), "a");
    EXPECT_EQ (list().getLastFile(), a);
}

TEST_F (PresetListTest, UndoingAnOpenedPresetRestoresTheStateBefore)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    const auto b = writePreset (userFolder().getChildFile ("b.xml"), 0.8, "b");
    list().applyPresetFile (a, nullptr, 1);
    // An edit on top of the opened preset tells two kinds of undo apart: restoring the state gives
    // 0.3, while loading a.xml again would give 0.1.
    product->level.setValue (0.3, nullptr, {}, true);

    history()->startTransaction ("change preset");
    ASSERT_TRUE (history()->perform (new PresetListBase::UndoablePresetChange (list(), b.getFullPathName())));
    EXPECT_EQ (product->level.getValue(), 0.8);
    EXPECT_EQ (list().getLastFile(), b);

    history()->undo();
    EXPECT_EQ (product->level.getValue(), 0.3);
    EXPECT_EQ (list().getCurrentPresetName(), "a");
    EXPECT_EQ (list().getLastFile(), a);

    history()->redo();
    EXPECT_EQ (product->level.getValue(), 0.8);
    EXPECT_EQ (list().getCurrentPresetName(), "b");
}

TEST_F (PresetListTest, OpeningAFileOfAnotherTypeIsRefusedAndTheUserTold)
{
    makeProduct();
    // Apart from its type this is a complete preset. Had it been applied, the level would be 1 and
    // not 0.5.
    const auto other = writeText (userFolder().getChildFile ("other.xml"), "<preset type='Other'><parameters name='pluginParameters'><parameter name='level' value='1'/></parameters></preset>");

    history()->startTransaction ("change preset");
    EXPECT_FALSE (history()->perform (new PresetListBase::UndoablePresetChange (list(), other.getFullPathName())));

    EXPECT_EQ (product->level.getValue(), 0.5);
    EXPECT_EQ (list().getCurrentPreset(), nullptr);
    // A change that fails must not stay in the history, or the user could undo something that
    // never happened.
    EXPECT_FALSE (history()->canUndo());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_TRUE (dialogs.questions[0].message.contains ("other.xml"));
}

TEST_F (PresetListTest, AMenuPickIsAppliedAsOneUndoableChange)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    dialogs.menuAnswers.push_back (1);

    // With a history the pick is applied and nothing is returned, so a null result here does not
    // mean that nothing was picked.
    EXPECT_EQ (list().showMenu (history(), nullptr), nullptr);
    EXPECT_EQ (product->level.getValue(), 0.1);
    EXPECT_EQ (list().getCurrentPresetName(), "a");
    EXPECT_EQ (history()->getUndoDescription(), "change preset");

    history()->undo();
    EXPECT_EQ (product->level.getValue(), 0.5);
    // Undo also takes back the choice itself: before the pick there was no current preset.
    EXPECT_EQ (list().getCurrentPreset(), nullptr);

    // Without a history the pick is only handed back; an empty pick gives nothing.
    dialogs.menuAnswers.push_back (1);
    const auto picked = list().showMenu (nullptr, nullptr);
    ASSERT_NE (picked, nullptr);
    EXPECT_EQ (picked->getName(), "a");
    EXPECT_EQ (product->level.getValue(), 0.5);
    // The answers are used up, so this is the empty pick, and having a history makes no difference
    // to it.
    EXPECT_EQ (list().showMenu (history(), nullptr), nullptr);
    EXPECT_EQ (product->level.getValue(), 0.5);
}

TEST_F (PresetListTest, EveryApplyHoldsTheFrameLock)
{
    makeProduct();
    LockProbe probe (frame.getLock());
    list().addListener (&probe);
    // Added twice on purpose: each apply must still reach the probe once, and the check for before
    // + 1 would catch a second call.
    list().addListener (&probe);

    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    const auto b = writePreset (userFolder().getChildFile ("b.xml"), 0.2, "b");
    const auto files = list().getAllPresetFiles();
    // The snapshot and the saved state are made beforehand, as the snapshot and state entries
    // below need something to load.
    list().takeSnapshot();
    const auto state = frame.createStateXml();

    // The order matters. The menu picks index 0 and the drop moves to 1, so previous has a file to
    // go back to and next one to go on to. Undo and redo then work on the change made by open.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        { "menu", [&]
          {
              dialogs.menuAnswers.push_back (1);
              list().showMenu (history(), nullptr);
          } },
        { "drop", [&]
          { list().applyPreset (std::make_unique<Preset> (files[1]), history(), 1); } },
        { "previous", [&]
          { list().loadPrevious (history()); } },
        { "next", [&]
          { list().loadNext (history()); } },
        { "snapshot", [&]
          { list().loadSnapshot (0, history()); } },
        { "open", [&]
          { history()->perform (new PresetListBase::UndoablePresetChange (list(), a.getFullPathName())); } },
        { "undo", [&]
          { history()->undo(); } },
        { "redo", [&]
          { history()->redo(); } },
        { "state", [&]
          { frame.setStateFromXml (*state); } },
    };

    for (const auto& [name, apply] : paths)
    {
        // Counted afresh for each path, so the message names the path that applied too often or
        // not at all.
        const auto before = probe.calls;
        // Gives each path a transaction of its own, so undo takes back one change and not several
        // merged together.
        history()->startTransaction (name);
        apply();
        EXPECT_EQ (probe.calls, before + 1) << name;
    }

    EXPECT_TRUE (probe.heldEveryTime);
    // The probe is local and the list lives on in the fixture, so it has to be taken off before it
    // goes out of scope.
    list().removeListener (&probe);
}

TEST_F (PresetListTest, TheListElementGivesOnlyAPresetChildToTheProduct)
{
    makeProduct();
    product->colour = "blue";

    // A list element whose only child is "snapshots": nothing to apply, the snapshots replaced.
    const auto onlySnapshots = juce::parseXML ("<presetlistbase type='TarnvelPro' lastfile=''><snapshots><preset colour='green'/></snapshots></presetlistbase>");
    // The green preset is nested inside the snapshots element. A search that looked deeper than
    // the direct children would turn the product green.
    list().readAttributes (*onlySnapshots, 0, nullptr);
    EXPECT_EQ (product->colour, "blue");
    EXPECT_EQ (list().getCurrentPreset(), nullptr);
    ASSERT_EQ (list().getNumSnapshots(), 1);
    EXPECT_EQ (list().getSnapshot (0)->getStringAttribute ("colour"), "green");

    // Another product's list element first: its sibling of our type is the one read.
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    const auto state = juce::parseXML ("<TarnvelPro><presetlistbase type='Other'><preset colour='grey'/></presetlistbase>"
                                       "<presetlistbase type='TarnvelPro' lastfile='"
                                       + a.getFullPathName() + "'><preset colour='white' presetName='w'/></presetlistbase></TarnvelPro>");
    // This call gets the parent element and finds the list's own child by its type, where
    // readAttributes() is given the list element itself. Taking the first child would give grey.
    list().readXmlElement (*state, 0, nullptr);
    EXPECT_EQ (product->colour, "white");
    // The name comes from the preset child and the last file from the attribute, so after a
    // restore the two need not belong together.
    EXPECT_EQ (list().getCurrentPresetName(), "w");
    EXPECT_EQ (list().getLastFile(), a);
}

TEST_F (PresetListTest, ALastFileFromAProjectIsTakenOnlyWhenItIsAReadablePresetFile)
{
    makeProduct();
    const auto a = writePreset (userFolder().getChildFile ("a.xml"), 0.1, "a");
    const auto huge = userFolder().getChildFile ("huge.xml");
    {
        // The inner scope closes the stream before the file is looked at. The size is one byte
        // above the limit, the smallest that must be refused.
        juce::FileOutputStream out (huge);
        out.writeRepeatedByte (' ', (size_t) Preset::maximumFileSize + 1);
    }

    // One readable preset file, then a device, a relative path, a folder, a missing file and one
    // that is too large.
    for (const auto& [path, taken] : std::vector<std::pair<juce::String, bool>> { { a.getFullPathName(), true },
                                                                                  { "/dev/zero", false },
                                                                                  { "relative/a.xml", false },
                                                                                  { userFolder().getFullPathName(), false },
                                                                                  { userFolder().getChildFile ("missing.xml").getFullPathName(), false },
                                                                                  { huge.getFullPathName(), false } })
    {
        juce::XmlElement element ("presetlistbase");
        element.setAttribute ("type", "TarnvelPro");
        element.setAttribute ("lastfile", path);
        list().readAttributes (element, 0, nullptr);
        // The same list serves each path, so a refused one must also clear the file accepted in
        // the first round, not just leave it there.
        EXPECT_EQ (list().getLastFile(), taken ? juce::File (path) : juce::File()) << path;
    }
}

TEST_F (PresetListTest, ProductsLetTheLayersBelowMakePresetListsOfTheirOwn)
{
    makeProduct();
    auto made = PresetListMaker::make ("multifxchain", "multifxchain/presets", {}, *product, *product);
    ASSERT_NE (made, nullptr);

    EXPECT_EQ (made->getType(), "multifxchain");
    EXPECT_EQ (made->getUserFolder(), folders.getUser().getChildFile ("multifxchain/presets"));
    // The product is this list's preset source outright, not merely a listener as in the snapshot
    // test, so the snapshot below is taken.
    EXPECT_EQ (made->getPresetSource(), product);

    product->level.setValue (0.2, nullptr, {}, true);
    made->takeSnapshot();
    product->level.setValue (0.9, nullptr, {}, true);
    // Loading works without a history too: the snapshot was taken at 0.2, the level went to 0.9,
    // and it has to come back to 0.2.
    made->loadSnapshot (0, nullptr);
    EXPECT_EQ (product->level.getValue(), 0.2);
}
