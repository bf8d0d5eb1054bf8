/*
 * Delays hover help with a one-shot timer: either setter stores its target, drops the other kind
 * and arms the timer, whose callback shows what is still alive. The static functions pass requests
 * to the nearest renderer above a component.
 */
#include "framework/model/HelpRenderer.h"

namespace
{
HelpRenderer* findRenderer (juce::Component* c)
{
    return c != nullptr ? c->findParentComponentOfClass<HelpRenderer>() : nullptr;
}
} // namespace

HelpRenderer::~HelpRenderer()
{
    stopTimer();
}

void HelpRenderer::timerCallback()
{
    // Taken and cleared before the calls, so a renderer that re-arms from inside them keeps that.
    auto* component = hovered.get();
    auto* source = helpSource.get();
    hovered = nullptr;
    helpSource = nullptr;
    stopTimer();

    if (component != nullptr)
        helpFor (component);

    if (source != nullptr)
        showHelp (source);
}

void HelpRenderer::arm (bool armed)
{
    // Starting a running timer restarts its countdown: with the default 500 ms, hovers at 0 and
    // 300 ms show only the second, at about 800 ms.
    if (armed)
        startTimer (getHelpDelay());
    else
        stopTimer();
}

void HelpRenderer::setHoveredComponent (juce::Component* c)
{
    helpSource = nullptr;
    hovered = c;
    arm (c != nullptr);
}

void HelpRenderer::setHelpSource (HelpCompSource* source)
{
    hovered = nullptr;
    helpSource = source;
    arm (source != nullptr);
}

void HelpRenderer::showHelpFor (HelpCompSource* source, juce::Component* c, bool delayed)
{
    if (auto* renderer = findRenderer (c))
    {
        if (delayed)
            renderer->setHelpSource (source);
        else
            renderer->showHelp (source);
    }
}

void HelpRenderer::editHelpFor (juce::Component* c)
{
    if (auto* renderer = findRenderer (c))
        renderer->editHelp();
}
