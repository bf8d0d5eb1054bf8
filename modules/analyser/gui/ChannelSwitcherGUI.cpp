/*
 * Lays out five channel buttons, each bound to one parameter of the given switches, which must
 * exist at construction. The layout asks whether "all" is visible, so a subclass can drop that
 * button by hiding it before the first layout; hiding it does not itself trigger a new one.
 */
#include "modules/analyser/gui/ChannelSwitcherGUI.h"

ChannelSwitcherGUI::ChannelSwitcherGUI (ChannelSwitches* s, const juce::String& title)
    : all (1, &s->all, {}, false)
    , mid (2, &s->mid, {}, false)
    , side (3, &s->side, {}, false)
    , left (4, &s->left, {}, false)
    , right (5, &s->right, {}, false)
{
    for (auto* c : { &all, &mid, &side, &left, &right })
        addAndMakeVisible (c);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
}

ChannelSwitcherGUI::~ChannelSwitcherGUI() = default;

ParameterSlider& ChannelSwitcherGUI::getButton (int channel)
{
    switch (channel)
    {
        case ChannelSwitches::leftChannel:
            return left;
        case ChannelSwitches::rightChannel:
            return right;
        case ChannelSwitches::midChannel:
            return mid;
        case ChannelSwitches::sideChannel:
            return side;
        // A value other than the four above gets the "all" button, even while that button is
        // hidden.
        default:
            return all;
    }
}

void ChannelSwitcherGUI::resized()
{
    const int w = getWidth(), h = getHeight();
    int y = 0, rowHeight = h;

    if (titleLabel.getText().isNotEmpty())
    {
        titleLabel.setBounds (0, 0, w, h / 2);
        y = h / 2;
        rowHeight = h / 2;
    }

    const bool withAll = all.isVisible();
    const int buttonWidth = w / (withAll ? 5 : 4);
    juce::Array<juce::Component*> row { &left, &right, &side, &mid };

    if (withAll)
        row.add (&all);

    int x = 0;

    for (int i = 0; i < row.size(); ++i)
    {
        // The last button takes what the division leaves over: at width 103 with "all", four
        // buttons get 20 and the last 23; without it, three get 25 and the last 28.
        const int width = i == row.size() - 1 ? w - x : buttonWidth;
        row[i]->setBounds (x, y, width, rowHeight);
        x += width;
    }
}
