/*
 * Extends the frame toolbar with an effect's dry, wet and parameter sliders and an optional extra
 * component. They are created once in the constructor, and resized() fits them in with the base
 * class's widgets in one or two rows.
 */
#include "framework/gui/chains/MultiFxToolbar.h"

namespace
{
// Ownership passes on only if the editor is a ParameterSlider; any other editor is deleted on
// return and the result is null.
std::unique_ptr<ParameterSlider> makeSlider (Parameter& parameter)
{
    auto made = parameter.createEditor();

    if (auto* slider = dynamic_cast<ParameterSlider*> (made.get()))
    {
        made.release();
        return std::unique_ptr<ParameterSlider> (slider);
    }

    return nullptr;
}
} // namespace

MultiFxToolbar::MultiFxToolbar (MultiFxProduct* productToShow, MultiFXChainElement* givenElement)
    : FrameToolbar (productToShow != nullptr ? productToShow->getFrame() : nullptr)
    , product (productToShow)
{
    // The product's element wins; the given one counts only without a product. With neither, the
    // sliders stay null and resized() skips them.
    auto* element = productToShow != nullptr ? productToShow->getElement() : givenElement;

    if (element == nullptr)
        return;

    drySlider = makeSlider (element->getDryParameter());
    wetSlider = makeSlider (element->getWetParameter());

    for (auto* slider : { drySlider.get(), wetSlider.get() })
        if (slider != nullptr)
            addAndMakeVisible (*slider);

    ToolbarSlider::addSliders (*this, parameterSliders, element->getToolbarParameters());

    extraComponent = element->getExtraObject();

    if (extraComponent != nullptr)
        addAndMakeVisible (*extraComponent);
}

MultiFxToolbar::~MultiFxToolbar()
{
    product = nullptr;
    extraComponent.reset();
    parameterSliders.clear();
    wetSlider.reset();
    drySlider.reset();
}

MultiFxProduct* MultiFxToolbar::getProduct() const
{
    return dynamic_cast<MultiFxProduct*> (product.get());
}

int MultiFxToolbar::getMinimumSlots() const
{
    return FrameToolbar::getMinimumSlots() + parameterSliders.size();
}

void MultiFxToolbar::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool twoRows = getNumRows (w) == 2;
    const int b = twoRows ? h / 2 : h;
    const int n = getMinimumSlots();

    // Two rows centre the first.
    int x = twoRows ? (w - b * n) / 2 : 0;

    // Advances x as it goes. A null component takes no room, so the next one moves up into its
    // place.
    auto place = [&x, b] (juce::Component* c, int width)
    {
        if (c == nullptr)
            return;

        c->setBounds (x, 0, width, b);
        x += width;
    };

    place (powerSlider.get(), b);
    place (&getSettingsButton(), b);
    place (drySlider.get(), b);
    place (wetSlider.get(), b);

    for (auto* slider : parameterSliders)
        place (slider, b);

    // In one row the preset bar gets what the n slots leave: w = 500, b = 30 and n = 10 give 200.
    const int e = twoRows ? w : w - b * n;

    if (! twoRows)
        place (presetBar.get(), e);

    place (historyWidget.get(), 2 * b);

    if (extraComponent != nullptr)
        extraComponent->setBounds (x, 0, e, b);

    if (helpSlider != nullptr)
        helpSlider->setBounds (x, 0, b, b);

    if (twoRows && presetBar != nullptr)
        presetBar->setBounds (0, b, w, h - b);
}
