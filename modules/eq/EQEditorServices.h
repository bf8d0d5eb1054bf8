#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScene;
class EQSceneBand;
class AnalyserSettings;
class EQScenes;
class EQScenesInstanceReference;
class GraphClientSource;
class Fennox;
class FennoxIO;

/** What the EQ asks of its editor, which lives in a layer above this one and installs itself in the
    EditorServices registry. Until it does, the EQ makes no window, no toolbar and no editor of its
    analyser views; the chain editors' own hook wraps the window into an element editor. */
class EQEditorServices
{
public:
    virtual ~EQEditorServices() = default;

    /** The EQ's window; inside an element editor it shows no resize border. */
    virtual std::unique_ptr<juce::Component> createPanel (EQScenes& eq, bool withResizer) = 0;

    /** The EQ's toolbar. */
    virtual std::unique_ptr<juce::Component> createToolbar (EQScenes& eq) = 0;

    /** The editor of one analyser view. */
    virtual std::unique_ptr<juce::Component> createFennoxEditor (Fennox&) { return nullptr; }

    /** The editor of an EQ's pair of analyser views. */
    virtual std::unique_ptr<juce::Component> createFennoxIOEditor (FennoxIO&) { return nullptr; }

    /** A band's row in the EQ window's band list. */
    virtual std::unique_ptr<juce::Component> createBandListComponent (EQSceneBand&) { return nullptr; }

    /** The one-line editor of a band and of the bands selected with it. */
    virtual std::unique_ptr<juce::Component> createBandEditor (EQSceneBand&) { return nullptr; }

    /** A scene's row in a list of scenes. */
    virtual std::unique_ptr<juce::Component> createSceneComponent (EQScene&) { return nullptr; }
    /** The row of one entry of an EQ's reference list. */
    virtual std::unique_ptr<juce::Component> createReferenceRow (EQScenesInstanceReference&) { return nullptr; }

    /** The view that draws a source's curves with those analyser settings. */
    virtual std::unique_ptr<juce::Component> createSceneReferenceGUI (GraphClientSource&, AnalyserSettings*) { return nullptr; }
};
