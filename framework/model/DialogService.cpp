#include "framework/model/DialogService.h"

namespace
{
/** Modal JUCE menus, choosers and alert windows. */
class InteractiveDialogService final : public DialogService
{
public:
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        return menu.showMenu (options);
    }

    juce::Array<juce::File> chooseFiles (const FileRequest& request) override
    {
        juce::FileChooser chooser (request.title, request.initialFile, request.patterns, request.useNativeDialog);

        switch (request.kind)
        {
            case FileRequest::Kind::openFile:
                if (chooser.browseForFileToOpen())
                    return { chooser.getResult() };
                break;

            case FileRequest::Kind::openFiles:
                if (chooser.browseForMultipleFilesToOpen())
                    return chooser.getResults();
                break;

            case FileRequest::Kind::saveFile:
                if (chooser.browseForFileToSave (request.warnAboutOverwriting))
                    return { chooser.getResult() };
                break;
        }

        return {};
    }

    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override
    {
        return juce::AlertWindow::showOkCancelBox (icon, title, message, {}, {}, associatedComponent);
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, associatedComponent);
    }

    bool askForText (const juce::String& title, const juce::String& message, juce::String& text) override
    {
        juce::AlertWindow window (title, message, juce::MessageBoxIconType::NoIcon);
        window.addTextEditor ("text", text);
        window.addButton ("ok", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey));
        window.addButton ("cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::endKey));

        if (window.runModalLoop() != 1)
            return false;

        text = window.getTextEditorContents ("text");
        return true;
    }
};

std::atomic<DialogService*> replacementService { nullptr };
} // namespace

juce::File DialogService::chooseFile (const FileRequest& request)
{
    const auto files = chooseFiles (request);
    return files.isEmpty() ? juce::File() : files.getFirst();
}

bool DialogService::askForText (const juce::String&, const juce::String&, juce::String&)
{
    // A service that cannot ask answers as if the user cancelled.
    return false;
}

DialogService& DialogService::getCurrent()
{
    if (auto* replacement = replacementService.load())
        return *replacement;

    static InteractiveDialogService interactive;
    return interactive;
}

DialogService* DialogService::setCurrent (DialogService* replacement)
{
    return replacementService.exchange (replacement);
}
