#include "modules/analyser/gui/AnalyserSetupGUI.h"

AnalyserSetupGUI::AnalyserSetupGUI (AnalyserSettings* s)
    : settings (s)
    , range (1, &s->range, {}, false)
    , center (2, &s->center, {}, false)
    , release (3, &s->release, {}, false)
    , slope (4, &s->slope, {}, false)
    , smooth (3, &s->smooth, {}, false)
    , order (5, &s->order, {}, true)
    , refreshRate (6, &s->refreshRate, {}, false)
{
    for (auto* c : { &range, &center, &slope, &smooth })
        addAndMakeVisible (c);

    // Hears the gestures on every slider, so a release let go of can ask for a curve reset.
    addMouseListener (this, true);

    for (auto* c : { &release, &refreshRate, &order })
        addAndMakeVisible (c);
}

AnalyserSetupGUI::~AnalyserSetupGUI()
{
    removeMouseListener (this);
}

void AnalyserSetupGUI::resized()
{
    const int w = getWidth(), h = getHeight();

    if (w > h)
    {
        const int n = getNumChildComponents();

        if (n == 0)
            return;

        const int slot = w / n;

        for (int i = 0; i < n; ++i)
            getChildComponent (i)->setBounds (i * slot, 0, i == n - 1 ? w - i * slot : slot, h);

        return;
    }

    // A third each, so that all three stay inside the panel.
    const int third = h / 3;
    range.setBounds (0, 0, w, third);
    center.setBounds (0, third, w, third);
    release.setBounds (0, 2 * third, w, h - 2 * third);
}

void AnalyserSetupGUI::mouseUp (const juce::MouseEvent& e)
{
    if (e.originalComponent == &release)
        if (auto* s = settings.get())
            s->requestCurveReset();
}
