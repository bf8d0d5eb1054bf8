#include "framework/gui/widgets/ImageComp.h"

#include "framework/gui/look/DrommelLook.h"

ImageComp::ImageComp (ManagedFile* managed)
    : file (managed)
{
    if (managed != nullptr)
        managed->addChangeListener (this);

    changeListenerCallback (nullptr);
    setBufferedToImage (true);
}

ImageComp::~ImageComp()
{
    if (auto* managed = file.get())
        managed->removeChangeListener (this);
}

void ImageComp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* managed = file.get();

    if (managed == nullptr || managed->getFile() == shownFile)
        return;

    shownFile = managed->getFile();

    if (juce::ImageFileFormat::findImageFormatForFileExtension (shownFile) != nullptr)
    {
        // One that does not read gives an empty picture: only the background shows then.
        image = juce::ImageFileFormat::loadFrom (shownFile);
        repaint();
    }
}

void ImageComp::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);

    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
