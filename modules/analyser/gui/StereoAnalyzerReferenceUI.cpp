#include "modules/analyser/gui/StereoAnalyzerReferenceUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "framework/model/HistorySource.h"
#include "modules/analyser/Analyser.h"
#include "modules/analyser/AnalyserReferences.h"

StereoAnalyzerReference::UI::UI (StereoAnalyzerReference* r)
    : AnalyserReferenceGUI (r)
    , switcher (&r->getSwitchParameters())
    , master (r->isMaster())
{
    addAndMakeVisible (switcher);

    addButton.setComponentID ("AnalyserReferenceAdd");
    deleteButton.setComponentID ("AnalyserReferenceDelete");
    auto& button = master ? addButton : deleteButton;
    addAndMakeVisible (button);
    button.addListener (this);
}

StereoAnalyzerReference::UI::~UI()
{
    addButton.removeListener (this);
    deleteButton.removeListener (this);
}

void StereoAnalyzerReference::UI::resized()
{
    const int a = DrommelLook::getInstance()->iconSize;
    const int w = getWidth();

    // The master row shows no name: it stands for the analyser this view belongs to.
    if (! master)
        AnalyserReferenceGUI::resized();

    const int top = getNameLabel().getBottom();
    (master ? addButton : deleteButton).setBounds (w - a, top, a, a);
    switcher.setBounds (0, top, w - a, getHeight() - top);
}

void StereoAnalyzerReference::UI::buttonClicked (juce::Button* button)
{
    if (button == &deleteButton)
        removeReference();
    else if (button == &addButton)
        offerAnalysers();
}

void StereoAnalyzerReference::UI::removeReference()
{
    if (auto* r = getReference())
        r->removeWithUndo (HistorySource::beginTransaction ("remove reference", this));
}

void StereoAnalyzerReference::UI::offerAnalysers()
{
    auto* r = getReference();
    auto* list = r != nullptr ? r->getReferenceList() : nullptr;
    auto* registry = list != nullptr ? list->getRegistry() : nullptr;

    if (registry == nullptr)
        return;

    juce::PopupMenu menu;
    juce::HashMap<int, juce::Uuid> offered;

    for (int i = 0; i < registry->getNumAnalysers(); ++i)
    {
        auto* a = registry->getAnalyser (i);

        if (a == nullptr || a == list->getOwnerAnalyser())
            continue;

        offered.set (i + 1, a->getId());
        menu.addItem (i + 1, a->getNameHolder()->getName(), true, list->findReference (a) != nullptr);
    }

    // An empty menu would not show at all: the user learns why there is nothing to add.
    if (offered.size() == 0)
        menu.addItem (-1, "no other instance", false);

    juce::WeakReference<AnalyserReferences> keptList (list);
    juce::Component::SafePointer<UI> self (this);
    const int choice = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&addButton));

    // Analysers come and go while the menu is open, and this row may be rebuilt meanwhile: the
    // choice stands for the analyser it showed, found again by its id, and for nothing once that
    // one has left.
    list = keptList.get();

    if (self == nullptr || list == nullptr || ! offered.contains (choice))
        return;

    registry = list->getRegistry();
    Analyser* chosen = nullptr;

    for (int i = 0; registry != nullptr && i < registry->getNumAnalysers(); ++i)
        if (auto* a = registry->getAnalyser (i); a != nullptr && a->getId() == offered[choice])
            chosen = a;

    if (chosen == nullptr || chosen == list->getOwnerAnalyser())
        return;

    if (auto* existing = list->findReference (chosen))
    {
        existing->removeWithUndo (HistorySource::beginTransaction ("remove reference", this));
        return;
    }

    auto* history = HistorySource::beginTransaction ("add reference", this);
    auto* added = chosen->createReference();
    added->setAnalyser (chosen);
    added->setReferenceList (list);
    added->moveToList (list, -1, history);
}
