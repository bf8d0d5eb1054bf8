/*
 * Tests the replaceable sources of modifier keys and of answers to user questions. In both,
 * getCurrent() is the meeting point: an object on the stack takes the place of the current source
 * while it lives, and its destruction brings the former one back. The last test leaves the
 * interactive dialog service in place and shows it answering as cancelled when a window may not be
 * made. Scope matters throughout, so the braces are part of what is tested.
 */
#include "framework/model/ModifierKeysSource.h"

#include "support/CapturingLogger.h"
#include "support/ScriptedDialogService.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

TEST (ModifierKeysSource, TestsSetTheKeysAndNestedSettingsRestoreTheOuterOne)
{
    {
        ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys::altModifier);
        EXPECT_TRUE (ModifierKeysSource::getCurrent().isAltDown());

        {
            ModifierKeysSource::ScopedOverride commandShift (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
            EXPECT_EQ (ModifierKeysSource::getCurrent().getRawFlags(), juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
        }

        EXPECT_EQ (ModifierKeysSource::getCurrent().getRawFlags(), juce::ModifierKeys::altModifier);

        // An override with no keys still counts as an override: it hides the alt set above instead
        // of letting it through.
        ModifierKeysSource::ScopedOverride none (juce::ModifierKeys {});
        EXPECT_FALSE (ModifierKeysSource::getCurrent().isAnyModifierKeyDown());
    }

    // With no override left the source reads the real keyboard, so the expected value is read live
    // too and not assumed to be empty.
    EXPECT_EQ (ModifierKeysSource::getCurrent(), juce::ModifierKeys::getCurrentModifiersRealtime());
}

TEST (DialogService, ScriptedServiceAnswersInOrderAndThenAsCancelled)
{
    auto& interactive = DialogService::getCurrent();
    {
        vrakt::test::ScriptedDialogService dialogs;
        EXPECT_EQ (&DialogService::getCurrent(), &dialogs);

        const juce::File chosen ("/tmp/preset.xml");
        // One answer is queued per kind and each question is asked twice, so the second call finds
        // its queue empty and must get that kind's cancel value: an empty File, 0 or false.
        dialogs.fileAnswers.push_back ({ chosen });
        dialogs.menuAnswers.push_back (2);
        dialogs.okCancelAnswers.push_back (true);

        DialogService::FileRequest request;
        request.title = "open preset";
        auto& service = DialogService::getCurrent();
        EXPECT_EQ (service.chooseFile (request), chosen);
        EXPECT_EQ (service.chooseFile (request), juce::File());

        juce::PopupMenu menu;
        menu.addItem (1, "move");
        menu.addSeparator();
        menu.addItem (2, "copy");
        EXPECT_EQ (service.showMenu (menu, {}), 2);
        EXPECT_EQ (service.showMenu (menu, {}), 0);

        EXPECT_TRUE (service.askOkCancel (juce::MessageBoxIconType::InfoIcon, "clear history", "sure?", nullptr));
        EXPECT_FALSE (service.askOkCancel (juce::MessageBoxIconType::InfoIcon, "clear history", "sure?", nullptr));

        // Two questions of each of three kinds were recorded in asking order: files at 0 and 1,
        // menus at 2 and 3, ok/cancel at 4 and 5. The size is asserted first because the lines
        // below index into the list.
        ASSERT_EQ (dialogs.questions.size(), 6u);
        EXPECT_EQ (dialogs.questions[0].title, "open preset");
        EXPECT_EQ (dialogs.questions[2].menuItems, juce::StringArray ({ "move", "copy" }));
        EXPECT_EQ (dialogs.questions[4].kind, "okCancel");
    }
    EXPECT_EQ (&DialogService::getCurrent(), &interactive);
}

// A host waits for its call, and no thread but the message thread may make a window: what would ask
// the user there is answered as cancelled at once, and logged, with no window made.
TEST (DialogService, InsideAHostCallOrOnAnotherThreadQuestionsAreAnsweredAsCancelledWithoutAWindow)
{
    auto& interactive = DialogService::getCurrent();
    vrakt::test::CapturingLogger log;
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();

    const auto askEverything = [&interactive]
    {
        juce::PopupMenu menu;
        menu.addItem (1, "overwrite current settings?");
        DialogService::FileRequest request;
        request.title = "save preset";
        juce::String text;

        EXPECT_FALSE (DialogService::mayMakeWindowNow());
        EXPECT_EQ (interactive.showMenu (menu, {}), 0);
        EXPECT_TRUE (interactive.chooseFiles (request).isEmpty());
        EXPECT_FALSE (interactive.askOkCancel (juce::MessageBoxIconType::QuestionIcon, "clear history", "sure?", nullptr));
        EXPECT_FALSE (interactive.askForText ("add tag", "a name", text));
    };

    {
        const vrakt::test::Watchdog watchdog ("questions inside a host call");
        const DialogService::ScopedHostCall hostCall;
        EXPECT_TRUE (DialogService::ScopedHostCall::isOpen());
        askEverything();
    }

    EXPECT_FALSE (DialogService::ScopedHostCall::isOpen());
    EXPECT_TRUE (DialogService::mayMakeWindowNow());
    // The host call has ended by now, so being off the message thread is the sole reason left for
    // refusing.
    vrakt::test::runOnThread ("questions on a host thread", askEverything, 0, true, 10000);

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    // Two runs of askEverything with four questions each give 8 lines; asking mayMakeWindowNow()
    // adds none.
    EXPECT_EQ (log.lines.size(), 8) << log.lines.joinIntoString ("\n");

    for (auto& line : log.lines)
        EXPECT_TRUE (line.startsWith ("not asked, off the message thread or inside a host call: ")) << line;
}
