#include "framework/model/DialogService.h"

#include <limits>
#include <vector>

namespace
{
thread_local int openHostCalls = 0;
std::atomic<int> hostCallsOnAnyThread { 0 };
std::atomic<double> lastHostCallEndedMs { std::numeric_limits<double>::lowest() };

/** Whether a window may be made for the question; when not, it is logged and answered as cancelled. */
bool mayAsk (const juce::String& what)
{
    if (! DialogService::mayMakeWindowNow())
        juce::Logger::writeToLog ("not asked, off the message thread or inside a host call: " + what);
    else if (! DialogService::hasDisplay())
        juce::Logger::writeToLog ("not asked, no display: " + what);
    else
        return true;

    return false;
}

/** Messages that wait on the message thread for the host's calls on other threads to end (a
    plug-in's message loop may run beside them), but not for ever. A host's call may make several of
    ours in a row and goes on after each, so none must have been open for a while. The while is read
    from the clock: a JUCE timer fires early by as long as its thread last slept. Deleted with JUCE's
    other objects at shutdown, so what still waits when a plug-in's library goes is freed with it. */
class WaitingMessages final : private juce::Timer,
                              private juce::DeletedAtShutdown
{
public:
    static void add (std::function<void()> show)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (instance == nullptr)
            instance = new WaitingMessages();

        instance->waiting.push_back ({ std::move (show), juce::Time::getMillisecondCounterHiRes() + maximumWaitMs });

        if (! instance->isTimerRunning())
            instance->startTimer (retryMs);
    }

    ~WaitingMessages() override
    {
        stopTimer();
        instance = nullptr;
    }

private:
    static constexpr double quietMs = 100.0, maximumWaitMs = 5000.0;
    static constexpr int retryMs = 20;

    struct Waiting
    {
        std::function<void()> show;
        double givenUpAt;
    };

    void timerCallback() override
    {
        const auto open = hostCallsOnAnyThread.load() != 0;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto quiet = ! open && now - lastHostCallEndedMs.load() >= quietMs;
        std::vector<Waiting> due;

        for (auto it = waiting.begin(); it != waiting.end();)
        {
            if (quiet || now >= it->givenUpAt)
            {
                due.push_back (std::move (*it));
                it = waiting.erase (it);
            }
            else
            {
                ++it;
            }
        }

        if (waiting.empty())
            stopTimer();

        for (auto& message : due)
            message.show();
    }

    std::vector<Waiting> waiting;
    static inline WaitingMessages* instance = nullptr;
};

/** Modal JUCE menus, choosers and alert windows. */
class InteractiveDialogService final : public DialogService
{
public:
    int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        if (! mayAsk ("a menu"))
            return 0;

        return menu.showMenu (options);
    }

    juce::Array<juce::File> chooseFiles (const FileRequest& request) override
    {
        if (! mayAsk (request.title))
            return {};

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
        if (! mayAsk (title + ": " + message))
            return false;

        return juce::AlertWindow::showOkCancelBox (icon, title, message, {}, {}, associatedComponent);
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override
    {
        if (! mayMakeWindowNow())
        {
            // Posted: the caller (a host waiting for its call, a thread of its own) goes on at once,
            // and the message loop shows it. A component can only be followed from the message thread.
            juce::Component::SafePointer<juce::Component> near (juce::MessageManager::existsAndIsCurrentThread() ? associatedComponent : nullptr);

            if (! juce::MessageManager::callAsync ([this, icon, title, message, near]
                                                   { WaitingMessages::add ([this, icon, title, message, near]
                                                                           { showMessage (icon, title, message, near.getComponent()); }); }))
                juce::Logger::writeToLog ("not shown, no message loop: " + title + ": " + message);

            return;
        }

        if (! hasDisplay())
        {
            juce::Logger::writeToLog ("not shown, no display: " + title + ": " + message);
            return;
        }

        juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, associatedComponent);
    }

    bool askForText (const juce::String& title, const juce::String& message, juce::String& text) override
    {
        if (! mayAsk (title + ": " + message))
            return false;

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

DialogService::ScopedHostCall::ScopedHostCall() noexcept
{
    ++openHostCalls;
    ++hostCallsOnAnyThread;
}

DialogService::ScopedHostCall::~ScopedHostCall()
{
    --openHostCalls;
    // Stamped before the count drops, so whoever sees no call open sees when the last one ended.
    lastHostCallEndedMs = juce::Time::getMillisecondCounterHiRes();
    --hostCallsOnAnyThread;
}

bool DialogService::ScopedHostCall::isOpen() noexcept
{
    return openHostCalls > 0;
}

bool DialogService::mayMakeWindowNow()
{
    return juce::MessageManager::existsAndIsCurrentThread() && ! ScopedHostCall::isOpen();
}

bool DialogService::hasDisplay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
