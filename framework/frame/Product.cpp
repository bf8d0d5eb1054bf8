#include "Product.h"

#include "framework/frame/VraktFrame.h"

Product::Product (VraktFrame* hostingFrame, const juce::String& name)
    : hostFrame (hostingFrame)
{
    setName (name);

    if (hostingFrame != nullptr)
        hostingFrame->setProduct (this);
}

Product::~Product() { masterReference.clear(); }

VraktFrame* Product::getFrame() const { return hostFrame.get(); }
