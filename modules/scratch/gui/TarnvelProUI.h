#pragma once

#include "framework/gui/layout/SimpleStrecher.h"

class OstrimaGUI;
class ScratcherGUI;
class ScratcherModuleExtended;

/** The product's editor: the sample browser at the left, at the width its row of file-type switches
    needs plus 100, beside a column of the scratch panel over the EQ's window. The column's divider is
    kept in the editor's UI state. While the EQ's window shows its references or band list, the EQ
    takes their height from the scratch panel rather than cutting them off, and gives it back when
    they go. */
class TarnvelProUI final : public SimpleStrecher
{
public:
    explicit TarnvelProUI (ScratcherModuleExtended& module);
    ~TarnvelProUI() override;

    void resized() override;

    OstrimaGUI& getBrowser() const noexcept { return *browser; }

    /** The scratch panel over the EQ's window. */
    SimpleStrecher& getColumn() const noexcept { return *column; }
    ScratcherGUI& getScratchPanel() const noexcept { return *scratchPanel; }

    /** The EQ's window from its editor hook, or an empty stand-in while no EQ editor is installed. */
    juce::Component& getEqPanel() const noexcept { return *eqPanel; }

private:
    class EqRoom;

    OstrimaGUI* browser = nullptr;
    SimpleStrecher* column = nullptr;
    ScratcherGUI* scratchPanel = nullptr;
    juce::Component* eqPanel = nullptr;
    std::unique_ptr<EqRoom> eqRoom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnvelProUI)
};
