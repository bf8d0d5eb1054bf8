#pragma once

#include "framework/gui/look/BevelOverlayComp.h"
#include "framework/model/HelpRenderer.h"

/** The inline help bar along the bottom of the frame's editor. */
class StatusBar : public HelpRenderer,
                  public BevelOverlayComp
{
public:
    /** 0 wide and one icon high until the editor lays it out; only its children take clicks. */
    StatusBar();
    ~StatusBar() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};
