#include "modules/tagging/gui/OstrimaGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/tagging/Ostrima.h"

OstrimaGUI::OstrimaGUI (Ostrima* m)
    : SimpleStrecher (true, false)
    , LayoutSlotProvider (m, this)
    , model (m)
{
    // The rows' sizes and visibility are kept in the UI state under this id.
    setComponentID ("Ostrima");
    addAndMakeVisible (resizeBorder);

    // A catalogue that could not be opened before is offered again each time the browser opens.
    m->retryOpen (false);

    m->addChangeListener (this);
    m->getResults().addChangeListener (this);
    m->getGrid().addChangeListener (this);

    searchArea = new SearchArea (m);
    typeRow = &searchArea->getTypeRow();
    const double searchHeight = searchArea->getHeight();
    addRow (searchArea, false, true, searchHeight, searchHeight, searchHeight);

    resultArea = new ResultArea (m);
    addRow (resultArea, true, true, -0.1, -0.9, -0.5);

    auto* strip = new juce::Component ("OstrimaPreview");
    strip->setComponentID ("OstrimaPreview");
    previewStrip = strip;
    const double stripHeight = 3 * DrommelLook::getInstance()->iconSize;
    addRow (strip, false, true, stripHeight, stripHeight, stripHeight);

    changeListenerCallback (m);
}

OstrimaGUI::~OstrimaGUI()
{
    if (auto* strip = previewStrip.getComponent())
        strip->deleteAllChildren();

    if (auto* m = model.get())
    {
        m->removeChangeListener (this);
        m->getResults().removeChangeListener (this);
        m->getGrid().removeChangeListener (this);
    }
}

int OstrimaGUI::getTypeFilterWidth() const
{
    return typeRow != nullptr ? typeRow->getRequiredWidth() : 0;
}

void OstrimaGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* m = model.get();

    if (m == nullptr)
        return;

    if (source == static_cast<juce::ChangeBroadcaster*> (m) || source == &m->getResults() || source == &m->getGrid())
        resized();

    // Streamed rows, counts and grid rebuilds all arrive here; only another current result may
    // replace the preview, or every one of them would cut the voice that plays.
    auto* current = m->getSelectedItem();
    auto* strip = previewStrip.getComponent();

    if (current == nullptr || current == previewed.get() || strip == nullptr)
        return;

    // Asked once per result: a file that cannot be previewed is not read again at every message.
    previewed = current;

    if (auto editor = current->createEditor())
    {
        strip->deleteAllChildren();
        strip->addAndMakeVisible (editor.get());
        editor.release()->setBounds (strip->getLocalBounds());
    }
}

void OstrimaGUI::resized()
{
    SimpleStrecher::resized();

    // After the rows, so the editor fills the strip's new bounds.
    if (auto* strip = previewStrip.getComponent())
        if (auto* child = strip->getChildComponent (0))
            child->setBounds (strip->getLocalBounds());

    resizeBorder.setBounds (getLocalBounds());
}

void OstrimaGUI::paint (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    g.fillAll (look.darkColour);

    if (auto* strip = previewStrip.getComponent())
    {
        g.setColour (look.baseColour);
        g.fillRect (strip->getBounds());
        g.setColour (look.veilColour);
        g.fillRect (strip->getBounds());
    }
}
