/*
 * Installs itself as the current dialog service and puts the previous one back when it ends, so
 * nested instances must end in reverse order. A test fills the answer queues before running the
 * code that asks; each request is first appended to one common list of questions, then takes the
 * front of the queue for its kind. The questions therefore keep the order in which different
 * dialogs appeared.
 */
#pragma once

#include "framework/model/DialogService.h"

#include <deque>
#include <vector>

namespace vrakt::test
{
/** Stands in for the user while it lives: every menu, file chooser, OK/Cancel question and alert
    is recorded and answered from the queues; an empty queue answers as if the user cancelled. */
class ScriptedDialogService final : public DialogService
{
public:
    struct Question
    {
        juce::String kind; // "menu", "files", "okCancel", "message" or "text"
        juce::String title, message;
        juce::StringArray menuItems;
        juce::StringArray tickedItems = {};
    };

    ScriptedDialogService()
        : previous (DialogService::setCurrent (this))
    {
    }
    ~ScriptedDialogService() override { DialogService::setCurrent (previous); }

    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        Question q { "menu", {}, {}, {} };
        // One entry per menu only, so its index matches the questions of kind "menu", not the
        // whole list. The component is a plain pointer, valid only as long as the target lives.
        menuPlaces.push_back ({ options.getTargetComponent(), options.getMinimumWidth() });

        // The iterator goes into submenus too, so their items are listed in the same flat list; a
        // ticked item appears in both lists.
        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
            if (! i.getItem().isSeparator)
            {
                q.menuItems.add (i.getItem().text);

                if (i.getItem().isTicked)
                    q.tickedItems.add (i.getItem().text);
            }

        questions.push_back (q);
        // Zero is what a JUCE menu answers when it is dismissed without a choice.
        return takeNext (menuAnswers, 0);
    }

    juce::Array<juce::File> chooseFiles (const FileRequest& request) override
    {
        // The file patterns are kept in the message field.
        questions.push_back ({ "files", request.title, request.patterns, {} });
        return takeNext (fileAnswers, juce::Array<juce::File>());
    }

    bool askOkCancel (juce::MessageBoxIconType, const juce::String& title, const juce::String& message, juce::Component*) override
    {
        questions.push_back ({ "okCancel", title, message, {} });
        return takeNext (okCancelAnswers, false);
    }

    // Needs no answer, so it is only recorded and takes nothing from a queue.
    void showMessage (juce::MessageBoxIconType, const juce::String& title, const juce::String& message, juce::Component*) override
    {
        questions.push_back ({ "message", title, message, {} });
    }

    bool askForText (const juce::String& title, const juce::String& message, juce::String& text) override
    {
        questions.push_back ({ "text", title, message, {} });

        // Checked apart from takeNext, so that a queued empty text still counts as confirmed. On a
        // cancel the caller's text stays unchanged.
        if (textAnswers.empty())
            return false;

        text = takeNext (textAnswers, juce::String());
        return true;
    }

    std::deque<int> menuAnswers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    std::deque<bool> okCancelAnswers;
    std::deque<juce::String> textAnswers;
    std::vector<Question> questions;

    /** Where each menu was asked to open: its target component and its least width. */
    std::vector<std::pair<juce::Component*, int>> menuPlaces;

private:
    // Answers are used once, in order: with menuAnswers holding only 3, the first menu gets 3 and
    // the second gets 0.
    template <typename T>
    static T takeNext (std::deque<T>& answers, T whenEmpty)
    {
        if (answers.empty())
            return whenEmpty;

        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    DialogService* previous;

    JUCE_DECLARE_NON_COPYABLE (ScriptedDialogService)
};
} // namespace vrakt::test
