#include "modules/scratch/gui/TarnvelProUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/EditorServices.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/gui/ScratcherGUI.h"
#include "modules/tagging/gui/OstrimaGUI.h"

/** Follows the rows of the EQ's window that start hidden (its references and band list): while any
    of them shows, the column's EQ row may not shrink below its preferred share plus their heights,
    so they come in whole and the graph keeps its room; the scratch panel gives way. */
class TarnvelProUI::EqRoom final : public juce::ComponentListener
{
public:
    EqRoom (SimpleStrecher& columnToUse, SimpleStrecher& windowToFollow)
        : column (columnToUse)
        , window (&windowToFollow)
        , baseMinimum (columnToUse.getRow (1)->minimum)
    {
        for (int i = 0; i < windowToFollow.getNumRows(); ++i)
        {
            auto* row = windowToFollow.getRow (i);
            row->component->addComponentListener (this);

            if (! row->component->isVisible())
                optional.add (row);
        }
    }

    ~EqRoom() override
    {
        if (auto* w = window.getComponent())
            for (int i = 0; i < w->getNumRows(); ++i)
                w->getRow (i)->component->removeComponentListener (this);
    }

    void componentVisibilityChanged (juce::Component&) override { update(); }

    void update()
    {
        auto* w = window.getComponent();
        const auto height = (double) column.getHeight();

        if (w == nullptr || height <= 0.0)
            return;

        const auto toPixels = [] (double v, double length)
        { return v < 0.0 ? -v * length : v; };

        double extra = 0.0;

        for (auto* row : optional)
            if (row->component->isVisible())
            {
                const auto low = toPixels (row->minimum, w->getHeight());
                extra += DrommelLook::getInstance()->margin + juce::jlimit (low, juce::jmax (low, toPixels (row->maximum, w->getHeight())), toPixels (row->size, w->getHeight()));
            }

        auto& eqRow = *column.getRow (1);

        // The column keeps its rows' sizes as they are laid out: the sizes from before the rows
        // came are put back once they have gone.
        if (extra > 0.0 && ! grown)
        {
            sizesBefore.clearQuick();

            for (int i = 0; i < column.getNumRows(); ++i)
                sizesBefore.add (column.getRow (i)->size);
        }

        const bool restore = extra == 0.0 && grown;
        grown = extra > 0.0;

        if (restore)
            for (int i = 0; i < juce::jmin (column.getNumRows(), sizesBefore.size()); ++i)
                column.getRow (i)->size = sizesBefore.getUnchecked (i);

        const auto wanted = grown ? -juce::jlimit (-baseMinimum, 0.8, (toPixels (sizesBefore[1], height) + extra) / height) : baseMinimum;

        if (eqRow.minimum != wanted || restore)
        {
            eqRow.minimum = wanted;
            column.layoutRows();
        }
    }

private:
    SimpleStrecher& column;
    juce::Component::SafePointer<SimpleStrecher> window;
    const double baseMinimum;
    juce::Array<double> sizesBefore;
    bool grown = false;
    juce::Array<SimpleStrecher::LayoutRow*> optional;
};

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

    if (auto* window = dynamic_cast<SimpleStrecher*> (eqPanel))
        eqRoom = std::make_unique<EqRoom> (*column, *window);

    // Laid out at the first size even where no UI state is found above the editor.
    layoutRows();
}

TarnvelProUI::~TarnvelProUI() = default;

void TarnvelProUI::resized()
{
    SimpleStrecher::resized();

    if (eqRoom != nullptr)
        eqRoom->update();
}
