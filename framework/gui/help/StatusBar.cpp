#include "framework/gui/StatusBar.h"

#include "framework/gui/DrommelLook.h"

StatusBar::StatusBar()
{
    setComponentID ("InlineHelpBar");
    setSize (0, DrommelLook::getInstance()->iconSize);
    setInterceptsMouseClicks (false, true);
}
