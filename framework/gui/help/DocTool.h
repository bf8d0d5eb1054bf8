#pragma once

#include "framework/frame/Product.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The process's store of help texts, keyed by component ID: hover help, the help bar and the titles
    of parameters read it. Entries come from the "help.txt" files of the maker's common folder, the
    product's data folder and the folders those name in "@" lines.

    A load builds a whole new store aside and publishes it under a short lock; readers (hosts ask
    for titles on their own threads) take the published store and read only that. The same object
    keeps the documentation tool's folders, image cache and window. */
class DocTool : public juce::DeletedAtShutdown,
                public juce::KeyListener,
                public juce::MouseListener,
                public juce::ChangeBroadcaster
{
public:
    /** One loaded set of help files; never changed once published (the documentation tool edits
        its entry objects in place on the message thread). */
    struct Store
    {
        /** One property per help key; its value is the entry object. */
        juce::DynamicObject::Ptr entries { new juce::DynamicObject() };

        /** Every key read, in the order first met. */
        juce::StringArray keys;
    };

    DocTool();
    ~DocTool() override;

    JUCE_DECLARE_SINGLETON (DocTool, false)

    /** Binds to the product and reads all its help files anew. Reads only the product's name and
        folders, so it can run while the product is being built; creates no folder. */
    void loadForProduct (Product* product);

    /** Reads one help file into the store being built; a missing or empty file adds nothing. */
    void loadHelpFile (const juce::File& file, Store& into);

    /** The "help.txt" of the folder of that name in the common maker folder. Only a plain folder
        name is read: one with a separator or "..", or an absolute one, is refused. */
    void loadIncludedHelp (const juce::String& name, Store& into);

    juce::String getHelpTitle (const juce::String& key) const;
    juce::String getHelpTextForKey (const juce::String& key) const;
    juce::String getHelpText (juce::Component* comp) const;
    juce::Component* findHelpComponent (juce::Component* comp, bool anyId) const;
    juce::DynamicObject::Ptr getHelpEntry (juce::Component* comp) const;

    /** Each "#key", "##key" or "###key" replaced by that entry's title, taking the longest key the
        reference spells; a reference to no key stays as it is. */
    juce::String expandReferences (const juce::String& text) const;

    /** The title in bold 16, "+" lines as bold 14 sub-headings, the rest flowing as body text in 12,
        all white; empty when neither the component nor an ancestor has an entry. */
    juce::AttributedString renderHelp (juce::Component* comp) const;

    /** The published store; null before the first load. */
    std::shared_ptr<const Store> getStore() const;

    /** The documentation tool's shortcuts, with shift and command held: "=" reloads and opens the
        tool window once, "#" saves a screenshot of origin, '"' writes the manual, "!" captures all
        documented components below origin. No editor attaches this; a developer adds it where
        needed. Always false, so the press goes on to other listeners. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    /** The product's "help.txt" from the store: includes first, then its own entries. */
    void writeHelpFile();

    /** The whole store as a script module: "module.exports = " + JSON + ";". */
    void writeManual();

    void captureAll (juce::Component* root);

    /** A picture of a documented, visible component with its documented children's positions. */
    void captureComponent (juce::Component* comp);

    /** Whether comp, or something inside it, is what shows at its centre; overlays of alpha 0 are
        looked through. */
    bool isVisibleAtCentre (juce::Component* comp);

    void collectChildren (juce::Component* captured, juce::Component* parent, juce::var& children);

    /** Whether a picture with the same pixels was written before. */
    bool findIdenticalImage (const juce::Image& image) const;

    static juce::DynamicObject* boundsToObject (juce::Rectangle<int> r);

    /** Replaces the file through a temporary one, making its folder; a failure is logged. */
    static bool replaceFile (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write);

    /** A help file's text split into lines; a final line break ends the last line, it starts none. */
    static juce::StringArray splitLines (const juce::String& text);

    /** The folder below the user's home in which the documentation tool keeps the manual's sources. */
    static juce::File getDeveloperProjectFolder();

    // The documentation tool's state.
    juce::File imagesFolder, manualFile, dataFolder, helpFile;
    juce::StringArray includes;
    juce::WeakReference<Product> product;
    juce::HashMap<juce::String, juce::Image> imageCache;
    std::unique_ptr<juce::DialogWindow> window;

private:
    void mergeVariations (Store& into) const;

    mutable juce::SpinLock storeLock;
    std::shared_ptr<const Store> store;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DocTool)
    JUCE_DECLARE_NON_COPYABLE (DocTool)
};
