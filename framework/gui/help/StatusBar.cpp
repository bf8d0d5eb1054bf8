/*
 * Sets the help bar's component ID, height and mouse behaviour on construction.
 */
#include "framework/gui/help/StatusBar.h"

#include "framework/gui/look/DrommelLook.h"

StatusBar::StatusBar()
{
    setComponentID ("InlineHelpBar");
    setSize (0, DrommelLook::getInstance()->iconSize);
    setInterceptsMouseClicks (false, true);
}
