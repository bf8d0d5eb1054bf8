#include "modules/scratch/gui/TarnvelProUI.h"

#include "framework/model/EditorServices.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/gui/ScratcherGUI.h"
#include "modules/tagging/gui/OstrimaGUI.h"

TarnvelProUI::TarnvelProUI (ScratcherModuleExtended& module)
    : SimpleStrecher (false, false)
{
    setComponentID ("TarnvelPro");

    auto ownBrowser = std::make_unique<OstrimaGUI> (&module.getOstrima());
    ownBrowser->getResizeBorder()->setVisible (false);
    const auto browserWidth = (double) (ownBrowser->getTypeFilterWidth() + 100);
    browser = ownBrowser.get();
    addRow (ownBrowser.release(), false, false, browserWidth, browserWidth, browserWidth);

    auto ownColumn = std::make_unique<SimpleStrecher> (true, false);
    ownColumn->setComponentID ("ScratchColumn");

    auto ownPanel = std::make_unique<ScratcherGUI> (&module.getScratcher());
    scratchPanel = ownPanel.get();

    std::unique_ptr<juce::Component> ownEq;

    if (auto* eqViews = EditorServices::find<EQEditorServices>())
        ownEq = eqViews->createPanel (module.getEq(), false);

    if (ownEq == nullptr)
        ownEq = std::make_unique<juce::Component>();

    eqPanel = ownEq.get();

    // Negative sizes are shares of the column's height.
    ownColumn->addRow (ownPanel.release(), false, false, -0.2, -0.8, -0.5);
    ownColumn->addRow (ownEq.release(), false, false, -0.2, -0.8, -0.5);
    ownColumn->layoutRows();
    column = ownColumn.get();
    addRow (ownColumn.release(), true, false, 0.0, -1.0, -1.0);

    // Laid out at the first size even where no UI state is found above the editor.
    layoutRows();
}

TarnvelProUI::~TarnvelProUI() = default;
