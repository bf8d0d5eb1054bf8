/*
 * Sets the result list under a toolbar and connects the controls to the model. Both sliders are
 * built on the model's own parameters, so no code here passes their values on. Adding files and
 * the end of a rating gesture arrive as callbacks, which check the weakly held model before using
 * it.
 */
#include "modules/tagging/gui/ResultArea.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "modules/tagging/Ostrima.h"

// The model must not be null: it is dereferenced while the members are built.
ResultArea::ResultArea (Ostrima* m)
    : model (m)
    , listenSwitch (0, &m->getListen())
    , rating (0, &m->getQuality())
    , list (m->getResults())
{
    for (auto* child : { (juce::Component*) &addButton, (juce::Component*) &listenSwitch, (juce::Component*) &rating, (juce::Component*) &list, (juce::Component*) &previewToggle })
        addAndMakeVisible (child);

    addButton.setComponentID ("AddItems");
    listenSwitch.setComponentID ("AutoListen");
    rating.setComponentID ("Quality");
    list.setComponentID ("Results");

    listenSwitch.setIconName ("listen");
    rating.setIconName ("star");
    rating.setClickSetsValue (true);
    rating.setMouseClickGrabsKeyboardFocus (false);

    addButton.addListener (this);
    rating.addMouseListener (this, true);
}

ResultArea::~ResultArea()
{
    addButton.removeListener (this);
    rating.removeMouseListener (this);
}

void ResultArea::buttonClicked (juce::Button* button)
{
    auto* m = model.get();

    if (button != &addButton || m == nullptr)
        return;

    DialogService::FileRequest request;
    request.kind = DialogService::FileRequest::Kind::openFiles;
    request.title = "add files";
    request.initialFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    request.patterns = AudioFormatManagerEx::getInstance()->getWildcards();
    request.useNativeDialog = true;

    const auto chosen = DialogService::getCurrent().chooseFiles (request);

    if (chosen.isEmpty())
        return;

    juce::StringArray paths;

    for (const auto& file : chosen)
        paths.add (file.getFullPathName());

    m->addFiles (paths, {});
}

void ResultArea::mouseUp (const juce::MouseEvent& e)
{
    // This component's own mouse events arrive here too, so the source is checked; a release on a
    // component nested in the rating counts as well.
    if (auto* m = model.get(); m != nullptr && (e.eventComponent == &rating || rating.isParentOf (e.eventComponent)))
        m->getGrid().requestCountUpdate (0);
}

void ResultArea::resized()
{
    const int r = DrommelLook::getInstance()->iconSize, w = getWidth(), h = getHeight();

    previewToggle.setBounds (0, 0, r, r);
    // The rating takes what three icons leave: at width 300 with icons of 24 it spans 24 to 252,
    // and the buttons start at 252 and 276. Below three icons' width it shrinks to zero and the
    // buttons run past the right edge.
    rating.setBounds (previewToggle.getWidth(), 0, juce::jmax (0, w - previewToggle.getWidth() - 2 * r), r);
    addButton.setBounds (rating.getRight(), 0, r, r);
    listenSwitch.setBounds (addButton.getRight(), 0, r, r);
    list.setBounds (0, rating.getHeight(), w, juce::jmax (0, h - rating.getHeight()));
}
