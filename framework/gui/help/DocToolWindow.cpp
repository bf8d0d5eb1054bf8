#include "framework/gui/help/DocToolWindow.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/MakerFolders.h"

namespace
{
juce::DynamicObject* entryObject (const juce::var& v)
{
    return v.getDynamicObject();
}
} // namespace

//==============================================================================
bool DocTool::replaceFile (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    if (replaceFileWhole (file, write))
        return true;

    juce::Logger::writeToLog ("could not write: " + file.getFullPathName());
    return false;
}

bool DocTool::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    const auto mods = key.getModifiers();

    if (! (mods.isShiftDown() && mods.isCommandDown()) || origin == nullptr)
        return false;

    const auto code = key.getKeyCode();

    if (code == '=')
    {
        if (auto* p = product.get())
            loadForProduct (p);

        if (window == nullptr)
        {
            window = std::make_unique<juce::DialogWindow> ("DocTool", DrommelLook::getInstance()->darkColour, false, true);
            window->setContentOwned (new DocToolWindow (origin->getTopLevelComponent()), true);
            window->setResizable (true, true);
            window->setVisible (true);
        }
    }
    else if (code == '#')
    {
        if (auto* p = product.get())
        {
            auto name = juce::String ("screenshot");

            if (mods.isAltDown())
                name << juce::Time::getCurrentTime().toISO8601 (true).replace (":", "_");

            const auto image = origin->createComponentSnapshot (origin->getLocalBounds(), true, 1.0f);
            replaceFile (p->getDataFolder().getChildFile (name + ".png"), [&image] (juce::OutputStream& out)
                         { return juce::PNGImageFormat().writeImageToStream (image, out); });
        }
    }
    else if (code == '"')
    {
        writeManual();
    }
    else if (code == '!')
    {
        captureAll (origin);
    }

    return false;
}

void DocTool::writeHelpFile()
{
    const auto current = getStore();
    auto* p = product.get();

    if (current == nullptr || p == nullptr)
        return;

    const auto name = p->getName();
    juce::String text;

    for (auto& include : includes)
        text << "@" << include << "\n";

    if (text.isNotEmpty())
        text << "\n";

    for (auto& property : current->entries->getProperties())
    {
        auto* entry = entryObject (property.value);

        if (entry == nullptr || ! entry->getProperty ("source").toString().contains (name))
            continue;

        text << "#" << property.name.toString() << "/" << entry->getProperty ("title").toString();

        const auto options = entry->getProperty ("options");

        if ((bool) options)
            text << "/" << juce::JSON::toString (options, true);

        text << "\n"
             << entry->getProperty ("text").toString().trim() << "\n\n";
    }

    replaceFile (helpFile, [&text] (juce::OutputStream& out)
                 { return out.writeText (text, false, false, nullptr); });
}

void DocTool::writeManual()
{
    const auto current = getStore();

    if (current == nullptr)
        return;

    const auto text = "module.exports = " + juce::JSON::toString (juce::var (current->entries.get())) + ";";
    replaceFile (manualFile, [&text] (juce::OutputStream& out)
                 { return out.writeText (text, false, false, nullptr); });
}

void DocTool::captureAll (juce::Component* root)
{
    if (getStore() == nullptr || root == nullptr)
        return;

    captureComponent (root);

    for (int i = 0; i < root->getNumChildComponents(); ++i)
        captureAll (root->getChildComponent (i));
}

void DocTool::captureComponent (juce::Component* comp)
{
    const auto current = getStore();

    if (current == nullptr || comp == nullptr)
        return;

    const auto id = comp->getComponentID();
    auto* entry = id.isNotEmpty() ? entryObject (current->entries->getProperty (id)) : nullptr;

    if (entry == nullptr || ! comp->isVisible() || comp->getWidth() <= 0 || comp->getHeight() <= 0 || ! comp->isShowing() || ! isVisibleAtCentre (comp))
        return;

    auto variations = entry->getProperty ("variations");
    const auto count = variations.isArray() ? variations.size() : 0;

    if (count > 0 && ! (bool) entry->getProperty ("multi"))
        return;

    juce::Image image (juce::Image::ARGB, comp->getWidth(), comp->getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (DrommelLook::getInstance()->darkColour);
        comp->paintEntireComponent (g, true);
    }

    if (findIdenticalImage (image))
        return;

    const auto file = imagesFolder.getChildFile (id + juce::String (count) + ".png");
    imageCache.set (file.getFullPathName(), image);
    replaceFile (file, [&image] (juce::OutputStream& out)
                 { return juce::PNGImageFormat().writeImageToStream (image, out); });

    juce::var children;
    collectChildren (comp, comp, children);

    juce::DynamicObject::Ptr variation (new juce::DynamicObject());
    variation->setProperty ("bounds", boundsToObject (comp->getScreenBounds()));
    variation->setProperty ("img", file.getFileName());
    variation->setProperty ("children", children);

    if (! variations.isArray())
        variations = juce::Array<juce::var>();

    variations.append (juce::var (variation.get()));
    entry->setProperty ("variations", variations);
}

void DocTool::collectChildren (juce::Component* captured, juce::Component* parent, juce::var& children)
{
    const auto current = getStore();

    if (current == nullptr)
        return;

    for (int i = 0; i < parent->getNumChildComponents(); ++i)
    {
        auto* child = parent->getChildComponent (i);

        if (! isVisibleAtCentre (child))
            continue;

        const auto id = child->getComponentID();

        if (id.isNotEmpty() && current->entries->hasProperty (id))
        {
            const auto offset = child->getScreenPosition() - captured->getScreenPosition();
            juce::DynamicObject::Ptr description (new juce::DynamicObject());
            description->setProperty ("bounds", boundsToObject ({ offset.x, offset.y, child->getWidth(), child->getHeight() }));
            description->setProperty ("key", id);

            if (! children.isArray())
                children = juce::Array<juce::var>();

            children.append (juce::var (description.get()));
        }
        else
        {
            collectChildren (captured, child, children);
        }
    }
}

bool DocTool::isVisibleAtCentre (juce::Component* comp)
{
    if (comp == nullptr)
        return false;

    auto* top = comp->getTopLevelComponent();
    const auto bounds = comp->getScreenBounds();
    const auto centre = juce::Point<int> (bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getHeight() / 2);
    auto* found = top->getComponentAt (centre - top->getScreenPosition());

    if (found == nullptr)
        return false;

    if (found->getAlpha() == 0.0f)
    {
        found->setVisible (false);
        const auto seen = isVisibleAtCentre (comp);
        found->setVisible (true);
        return seen;
    }

    return found == comp || comp->isParentOf (found);
}

bool DocTool::findIdenticalImage (const juce::Image& image) const
{
    for (juce::HashMap<juce::String, juce::Image>::Iterator it (imageCache); it.next();)
    {
        const auto& cached = it.getValue();

        if (cached.getWidth() != image.getWidth() || cached.getHeight() != image.getHeight())
            continue;

        const juce::Image::BitmapData a (cached, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (image, juce::Image::BitmapData::readOnly);
        auto same = true;

        for (int y = 0; same && y < image.getHeight(); ++y)
            for (int x = 0; same && x < image.getWidth(); ++x)
                same = a.getPixelColour (x, y) == b.getPixelColour (x, y);

        if (same)
            return true;
    }

    return false;
}

juce::DynamicObject* DocTool::boundsToObject (juce::Rectangle<int> r)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("x", r.getX());
    o->setProperty ("y", r.getY());
    o->setProperty ("w", r.getWidth());
    o->setProperty ("h", r.getHeight());
    return o;
}

//==============================================================================
DocToolWindow::DocToolWindow (juce::Component* observedComponent)
    : observed (observedComponent)
{
    if (observedComponent != nullptr)
        observedComponent->addMouseListener (this, true);

    setSize (500, 1000);

    jsonButton.addListener (this);
    txtButton.addListener (this);
    addAndMakeVisible (jsonButton);
    addAndMakeVisible (txtButton);

    titleLabel.addListener (this);
    addAndMakeVisible (titleLabel);

    editor.setReturnKeyStartsNewLine (true);
    editor.setMultiLine (true, true);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.addListener (this);
    addAndMakeVisible (editor);

    variationBox.addListener (this);
    addAndMakeVisible (variationBox);
}

DocToolWindow::~DocToolWindow()
{
    if (auto* o = observed.get())
        o->removeMouseListener (this);
}

void DocToolWindow::resized()
{
    const auto w = getWidth(), h = getHeight();
    jsonButton.setBounds (0, 0, w / 4, 20);
    txtButton.setBounds (w / 4, 0, w / 4, 20);
    titleLabel.setBounds (2 * (w / 4), 0, w / 4, 20);
    variationBox.setBounds (3 * (w / 4), 0, w / 4, 20);
    editor.setBounds (0, 20, w, juce::jmax (0, h / 2 - 20));
}

void DocToolWindow::mouseMove (const juce::MouseEvent& e)
{
    if (! (e.mods.isShiftDown() && e.mods.isCommandDown()))
        return;

    auto& tool = *DocTool::getInstance();
    auto* candidate = tool.findHelpComponent (e.eventComponent, true);

    if (candidate == nullptr || candidate == picked.get())
        return;

    picked = candidate;
    currentKey = candidate->getComponentID();
    variationBox.clear (juce::dontSendNotification);
    titleLabel.setText (currentKey, juce::dontSendNotification);
    editor.setText ({}, true);

    const auto store = tool.getStore();
    currentEntry = store != nullptr ? entryObject (store->entries->getProperty (currentKey)) : nullptr;

    if (currentEntry != nullptr)
    {
        // The raw text: expanding its references here would save their titles in their place.
        editor.setText (currentEntry->getProperty ("text").toString(), true);
        titleLabel.setText (currentEntry->getProperty ("title").toString(), juce::dontSendNotification);

        const auto variations = currentEntry->getProperty ("variations");

        if (variations.isArray())
        {
            for (int i = 1; i <= variations.size(); ++i)
                variationBox.addItem (juce::String (i), i);

            variationBox.setSelectedId (1, juce::dontSendNotification);
        }
    }
    else
    {
        currentEntry = new juce::DynamicObject();
    }

    if (currentEntry->getProperty ("source").toString().isEmpty())
    {
        currentEntry->setProperty ("title", currentKey);
        currentEntry->setProperty ("key", currentKey);

        if (auto* p = tool.product.get())
            currentEntry->setProperty ("source", p->getName());
    }
}

void DocToolWindow::textEditorTextChanged (juce::TextEditor&)
{
    if (currentEntry == nullptr)
        return;

    currentEntry->setProperty ("text", editor.getText());
    commitEntry();
}

void DocToolWindow::labelTextChanged (juce::Label*)
{
    if (currentEntry == nullptr)
        return;

    currentEntry->setProperty ("title", titleLabel.getText());
    commitEntry();
}

void DocToolWindow::commitEntry()
{
    const auto store = DocTool::getInstance()->getStore();

    if (store == nullptr || currentEntry == nullptr)
        return;

    if (currentKey.isNotEmpty() && store->entries->hasProperty (currentKey))
        return;

    store->entries->setProperty (currentKey, juce::var (currentEntry.get()));
}

void DocToolWindow::buttonClicked (juce::Button* b)
{
    if (b == &jsonButton)
        DocTool::getInstance()->writeManual();
    else if (b == &txtButton)
        DocTool::getInstance()->writeHelpFile();
}
