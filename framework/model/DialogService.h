#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one way the program asks the user something: menus, file choosers, OK/Cancel questions and
    alerts all go through the current service, which tests replace with scripted answers.

    The interactive service makes a window only where one may be made: on the message thread, outside
    a host call, with a display. Elsewhere a message is posted to the message loop (and logged there
    when no display exists), and a question is answered as cancelled. */
class DialogService
{
public:
    /** What a file chooser is asked for. */
    struct FileRequest
    {
        enum class Kind
        {
            openFile,
            openFiles,
            saveFile
        };

        Kind kind = Kind::openFile;
        juce::String title;
        juce::File initialFile;
        juce::String patterns;
        bool useNativeDialog = true;
        bool warnAboutOverwriting = false;
    };

    virtual ~DialogService() = default;

    /** Shows the menu and waits; the chosen item's id, or 0 when dismissed. */
    virtual int showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** The chosen files; empty when cancelled. */
    virtual juce::Array<juce::File> chooseFiles (const FileRequest& request) = 0;

    /** True when the user confirms. */
    virtual bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent) = 0;

    /** Tells the user something without waiting for an answer. */
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* associatedComponent) = 0;

    /** Asks for a line of text ("ok" or "cancel"); true with the typed text when confirmed. */
    virtual bool askForText (const juce::String& title, const juce::String& message, juce::String& text);

    /** The first chosen file, or a default File when cancelled. */
    juce::File chooseFile (const FileRequest& request);

    /** The service in use: the interactive one unless a replacement is installed. */
    static DialogService& getCurrent();

    /** Installs a replacement (null puts the interactive one back) and answers the one it replaced. */
    static DialogService* setCurrent (DialogService* replacement);

    /** Marks a call from the host on this thread while it lives (a state read or written, a prepare,
        an instance made): hosts wait for these, and some hold their own window's loop meanwhile. */
    class ScopedHostCall
    {
    public:
        ScopedHostCall() noexcept;
        ~ScopedHostCall();

        /** Whether one is open on the calling thread. */
        static bool isOpen() noexcept;

        JUCE_DECLARE_NON_COPYABLE (ScopedHostCall)
    };

    /** Whether a window may be made now: on the message thread, outside a host call. Whether a
        display exists is asked apart, on the message thread. */
    static bool mayMakeWindowNow();

    /** Whether the process has a display to show windows on; message thread only. */
    static bool hasDisplay();
};
