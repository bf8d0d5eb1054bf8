#include "framework/model/ModifierKeysSource.h"

#include "support/ScriptedDialogService.h"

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

        ModifierKeysSource::ScopedOverride none (juce::ModifierKeys {});
        EXPECT_FALSE (ModifierKeysSource::getCurrent().isAnyModifierKeyDown());
    }

    EXPECT_EQ (ModifierKeysSource::getCurrent(), juce::ModifierKeys::getCurrentModifiersRealtime());
}

TEST (DialogService, ScriptedServiceAnswersInOrderAndThenAsCancelled)
{
    auto& interactive = DialogService::getCurrent();
    {
        vrakt::test::ScriptedDialogService dialogs;
        EXPECT_EQ (&DialogService::getCurrent(), &dialogs);

        const juce::File chosen ("/tmp/preset.xml");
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

        ASSERT_EQ (dialogs.questions.size(), 6u);
        EXPECT_EQ (dialogs.questions[0].title, "open preset");
        EXPECT_EQ (dialogs.questions[2].menuItems, juce::StringArray ({ "move", "copy" }));
        EXPECT_EQ (dialogs.questions[4].kind, "okCancel");
    }
    EXPECT_EQ (&DialogService::getCurrent(), &interactive);
}
