#pragma once

#include "framework/gui/help/DocTool.h"

/** The documentation tool's editing window: pointing (shift and command held) at a component in the
    observed window shows its help entry, whose text can be written here; new entries are made the
    same way. The editor holds the entry's raw text, references unexpanded, so saving keeps them. */
class DocToolWindow : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeListener,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Label::Listener
{
public:
    explicit DocToolWindow (juce::Component* observed);
    ~DocToolWindow() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void labelTextChanged (juce::Label*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* b) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Puts a new entry into the store under the current key; an entry already there was edited in
        place. */
    void commitEntry();

    juce::Component* getPickedComponent() const { return picked.get(); }
    const juce::String& getCurrentKey() const { return currentKey; }
    juce::TextEditor& getEditor() { return editor; }
    juce::Label& getTitleLabel() { return titleLabel; }
    juce::ComboBox& getVariationBox() { return variationBox; }

private:
    juce::ComboBox variationBox;
    juce::TextEditor editor;
    juce::Label titleLabel;
    juce::WeakReference<juce::Component> picked;
    juce::String currentKey;
    juce::TextButton jsonButton { ">JSON" };
    juce::TextButton txtButton { ">TXT" };
    juce::DynamicObject::Ptr currentEntry;
    juce::WeakReference<juce::Component> observed;

    JUCE_DECLARE_NON_COPYABLE (DocToolWindow)
};
