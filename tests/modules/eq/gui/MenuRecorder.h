#pragma once

#include "framework/model/DialogService.h"

#include <functional>

namespace vrakt::test
{
/** Answers menus through a function, after noting every entry's text, id, and whether it is
    enabled and ticked; the answer may change the world first, as a user's other windows can. */
class MenuRecorder final : public DialogService
{
public:
    struct Entry
    {
        juce::String text;
        int id = 0;
        bool enabled = false, ticked = false;
    };

    MenuRecorder()
        : previous (DialogService::setCurrent (this))
    {
    }
    ~MenuRecorder() override { DialogService::setCurrent (previous); }

    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options&) override
    {
        entries.clear();
        separators = 0;

        for (juce::PopupMenu::MenuItemIterator i (menu, true); i.next();)
        {
            const auto& item = i.getItem();

            if (item.isSeparator)
                ++separators;
            else
                entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked });
        }

        ++shown;
        return answer != nullptr ? answer() : 0;
    }

    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override {}

    const Entry* find (const juce::String& text) const
    {
        for (auto& e : entries)
            if (e.text == text)
                return &e;

        return nullptr;
    }

    juce::StringArray texts() const
    {
        juce::StringArray t;
        for (auto& e : entries)
            t.add (e.text);
        return t;
    }

    /** Chooses the entry of that text. */
    void choose (const juce::String& text)
    {
        answer = [this, text]
        { return find (text) != nullptr ? find (text)->id : 0; };
    }

    std::vector<Entry> entries;
    int separators = 0, shown = 0;
    std::function<int()> answer;

private:
    DialogService* previous;
};
} // namespace vrakt::test
