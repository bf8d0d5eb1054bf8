/*
 * Ties a list entry to one analyser through weak pointers and change messages. Setting the
 * analyser moves the listening over and pulls in name and id at once; later messages refresh them
 * and are passed on to the list. Renaming goes the other way, from the entry to the analyser's
 * name holder.
 */
#include "modules/analyser/AnalyserReference.h"

#include "framework/model/EditorServices.h"
#include "modules/analyser/Analyser.h"
#include "modules/analyser/AnalyserEditorServices.h"
#include "modules/analyser/AnalyserReferences.h"

AnalyserReference::~AnalyserReference()
{
    stopListening();
    masterReference.clear();
}

void AnalyserReference::stopListening()
{
    if (auto* a = analyser.get())
        a->removeChangeListener (this);

    if (auto* h = nameHolder.get())
        h->removeChangeListener (this);
}

void AnalyserReference::setAnalyser (Analyser* newAnalyser)
{
    // The list sets the same analyser again at each sync; returning here avoids another round of
    // callbacks.
    if (newAnalyser == analyser.get())
        return;

    // Must run before the pointers change, since it unregisters from the old ones.
    stopListening();
    analyser = newAnalyser;
    nameHolder = nullptr;

    if (newAnalyser == nullptr)
        return;

    nameHolder = newAnalyser->getNameHolder();
    nameHolder->addChangeListener (this);
    newAnalyser->addChangeListener (this);
    // Called directly, with the analyser as source, so that the id is taken too without waiting
    // for a message.
    changeListenerCallback (newAnalyser);
}

std::unique_ptr<juce::Component> AnalyserReference::createComponent()
{
    if (auto* views = EditorServices::find<AnalyserEditorServices>())
        return views->createReferenceRow (*this);

    return nullptr;
}

void AnalyserReference::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* a = analyser.get())
    {
        setNameIfChanged (a->getNameHolder()->getName());

        // A message from a separate name holder refreshes the name only.
        if (source == static_cast<juce::ChangeBroadcaster*> (a))
        {
            const auto id = a->getId().toString();

            if (id != analyserId)
                analyserId = id;
        }
    }

    if (auto* list = referenceList.get())
        list->changeListenerCallback (source);
}

void AnalyserReference::setName (const juce::String& newName)
{
    if (auto* a = analyser.get())
        a->getNameHolder()->setName (newName);

    sendChangeMessage();
}

void AnalyserReference::setReferenceList (AnalyserReferences* list)
{
    referenceList = list;
}

AnalyserReferences* AnalyserReference::getReferenceList() const
{
    return referenceList.get();
}

Analyser* AnalyserReference::getAnalyser() const
{
    return analyser.get();
}

bool AnalyserReference::isMaster() const
{
    auto* list = referenceList.get();
    // Without the null test, an entry whose analyser is gone would match an owner that is gone
    // too.
    return list != nullptr && analyser.get() != nullptr && list->getOwnerAnalyser() == analyser.get();
}
