#include "framework/gui/frame/SafeDefaultButton.h"

Product::SafeDefaultButton::SafeDefaultButton (Product* p)
    : juce::ButtonPropertyComponent ("save current state as default", false)
    , product (p)
{
    setComponentID ("SaveDefault");
    refresh();
}

void Product::SafeDefaultButton::buttonClicked()
{
    if (auto* p = product.get())
        p->saveAsDefault();
}
