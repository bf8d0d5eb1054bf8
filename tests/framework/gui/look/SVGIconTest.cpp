/*
 * Exercises icons from outline to pixel: the icon sheet and its cache, the button that shows an
 * icon in its state's colour, and the bevel shaded over other content. Two tests use the shared
 * sheet from getInstance, so they compare its cache with an earlier count or not at all. The
 * growth test builds its own SVGSprites from a generated document and can therefore state exact
 * numbers. The last two paint components into images and compare single pixels with the colours of
 * the fixture's look.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/look/BevelOverlayComp.h"
#include "framework/gui/look/SVGIcon.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/model/IconProvider.h"

using vrakt::test::coloursNear;

namespace
{
// Each piece of the literal but the last ends in a space, because adjacent literals are joined
// without one: "leftComic" and "rightComic" would otherwise become a single id.
const juce::StringArray iconIds = juce::StringArray::fromTokens (
    "checked semiChecked empty close power mute solo help gear snapshot load save left right top bottom logo user leftComic "
    "rightComic delete duplicate subChain clear2 star jack volume pan note lock dry wet clock fx eq q eqFreq eqGain gainQ c_all "
    "c_left c_right c_mid c_side pk ls hs bp lp hp nt pk-freq pk-gain ls-freq ls-gain hs-freq hs-gain bp-freq lp-freq hp-freq "
    "nt-freq gate attack veloToAttack clear play add offset release gainRange smooth fps listen saturation saturationBypass "
    "bypassCurve inputSaturation outputSaturation phaseFlip minphase linphase dynamicsBypass boostRatio eqlist graph viewCurve "
    "references eye eqgraph mirrorY ms ratio threshold knee makeup percentage refresh starFilter zero random tag flac wav aiff ogg mac",
    " ",
    {});

/** A document of n square icons "i0" ... */
juce::XmlElement* makeDocument (int n)
{
    // The tree is handed out as a bare pointer; the tests pass it to setDocument and do not delete
    // it themselves.
    auto* root = new juce::XmlElement ("svg");
    auto* group = root->createNewChildElement ("g");

    for (int i = 0; i < n; ++i)
    {
        auto* path = group->createNewChildElement ("path");
        path->setAttribute ("id", "i" + juce::String (i));
        // Each outline is i + 1 wide and 4 high, so "i7" is 8 wide and the width alone tells which
        // icon a lookup returned.
        path->setAttribute ("d", "M0 0 L" + juce::String (i + 1) + " 0 L" + juce::String (i + 1) + " 4 Z");
    }

    return root;
}

using SVGIconTest = vrakt::test::GuiTest;
} // namespace

TEST_F (SVGIconTest, EveryIconTheEditorsNameHasAShapeOnTheGrid)
{
    auto* sheet = SVGIcon::getInstance();
    constexpr int cell = 32, columns = 12;
    // The row count is rounded up so that a partly filled last row still fits: 13 icons would give
    // (13 + 11) / 12 = 2 rows.
    juce::Image image (juce::Image::RGB, columns * cell, (iconIds.size() + columns - 1) / columns * cell, true);
    juce::Graphics g (image);
    g.fillAll (look.baseColour);

    for (int i = 0; i < iconIds.size(); ++i)
    {
        const auto path = sheet->getPath (iconIds[i]);
        EXPECT_FALSE (path.isEmpty()) << iconIds[i];
        // The grid is 24 units wide and high; the rectangle runs from -0.5 to 24.5 and so allows
        // half a unit of overhang on each side.
        EXPECT_TRUE (juce::Rectangle<float> (-0.5f, -0.5f, 25.0f, 25.0f).contains (path.getBounds())) << iconIds[i];

        // Every seventh icon is made with the second argument true, so both values pass through
        // the drawing below.
        std::unique_ptr<juce::DrawablePath> icon (sheet->createIcon (iconIds[i], i % 7 == 0));
        ASSERT_NE (icon, nullptr);
        // A margin of 4 centres the 24 unit icon in its 32 pixel cell. Index 13 lands in column 1,
        // row 1, and is moved to (36, 36).
        icon->draw (g, 1.0f, juce::AffineTransform::translation ((float) (i % columns * cell + 4), (float) (i / columns * cell + 4)));
    }

    vrakt::test::saveCapture (image, "icon-sheet");
    EXPECT_TRUE (IconProvider::hasIconFor ("gear")) << "the sheet is the model's icon provider";
    EXPECT_NE (IconProvider::createIconFor ("gear", true), nullptr);
}

TEST_F (SVGIconTest, AMissingIconIsEmptyAndNeverCached)
{
    auto* sheet = SVGIcon::getInstance();
    // Other tests may already have filled the shared sheet, so only the difference counts.
    const auto cached = sheet->getNumCachedIcons();

    // "maximize" comes twice so that a miss remembered by the first lookup would show in the
    // second or in the count.
    for (const auto* id : { "maximize", "start", "maximize" })
    {
        EXPECT_TRUE (sheet->getPath (id).isEmpty()) << id;
        EXPECT_FALSE (sheet->hasIcon (id)) << id;
    }

    EXPECT_EQ (sheet->getNumCachedIcons(), cached);
    // An empty id yields no drawable at all, whereas an unknown one yields a drawable with an
    // empty path, as checked further down.
    EXPECT_EQ (sheet->createDrawable ({}, 24, juce::Colours::white), nullptr);
    EXPECT_EQ (sheet->createIcon ({}, false), nullptr);

    std::unique_ptr<juce::DrawablePath> unknown (sheet->createDrawable ("maximize", 24, juce::Colours::white));
    ASSERT_NE (unknown, nullptr);
    EXPECT_TRUE (unknown->getPath().isEmpty());

    std::unique_ptr<juce::DrawablePath> fitted (sheet->createDrawable ("star", 48, juce::Colours::white));
    // The longer side is the one scaled to 48, since an outline need not be as wide as it is high.
    EXPECT_NEAR (juce::jmax (fitted->getPath().getBounds().getWidth(), fitted->getPath().getBounds().getHeight()), 48.0f, 0.01f);
}

TEST_F (SVGIconTest, TheCacheDoublesItsSlotsAtThe152ndIconKeepingEveryEntry)
{
    SVGSprites sprites;
    sprites.setDocument (makeDocument (160));
    EXPECT_EQ (sprites.getNumCacheSlots(), 101);

    // These lookups fill the cache with "i0" to "i150". The 151 entries share 101 slots, so a slot
    // must be able to hold more than one.
    for (int i = 0; i < 151; ++i)
        ASSERT_TRUE (sprites.hasIcon ("i" + juce::String (i)));

    EXPECT_EQ (sprites.getNumCacheSlots(), 101);
    // This is entry 152, the first count above one and a half times 101 (151.5), and the slots
    // double to 202.
    EXPECT_FALSE (sprites.getPath ("i151").isEmpty());
    EXPECT_EQ (sprites.getNumCacheSlots(), 202);
    EXPECT_EQ (sprites.getNumCachedIcons(), 152);

    // Matching widths show that the entries kept their own ids when the slots grew; the unchanged
    // count afterwards shows that none was added again.
    for (int i = 0; i < 152; ++i)
        EXPECT_EQ (sprites.getPath ("i" + juce::String (i)).getBounds().getWidth(), (float) (i + 1));

    EXPECT_EQ (sprites.getNumCachedIcons(), 152);

    // Only the first "g" is read, and a new document replaces the old one.
    auto* other = makeDocument (1);
    // The id has to be set before the empty group goes in at index 0, because getChildByName
    // returns the first "g", which would then have no child.
    other->getChildByName ("g")->getChildElement (0)->setAttribute ("id", "only");
    other->insertChildElement (new juce::XmlElement ("g"), 0);
    sprites.setDocument (other);
    EXPECT_FALSE (sprites.hasIcon ("only"));
}

TEST_F (SVGIconTest, IconButtonsColourTheirStateAndNegativeEdgeFlagsDropBevelAndVeil)
{
    // An empty name falls back to the icon's id.
    IconButton button ("power", {});
    EXPECT_EQ (button.getName(), "power");
    EXPECT_EQ (IconButton ("power", "named").getName(), "named");
    button.setSize (30, 30);

    const auto iconPixel = [&button]
    {
        // The middle of the power icon's bar.
        return vrakt::test::paintInto (button).getPixelAt (15, 6);
    };

    EXPECT_TRUE (coloursNear (iconPixel(), look.textColour, 30));
    button.setToggled (true);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (coloursNear (iconPixel(), look.accentColour, 30));

    button.setActive (false);
    EXPECT_FALSE (button.isEnabled());
    // JUCE keeps a component's alpha in eight bits, so 0.3 comes back only to within a step of
    // about 0.004.
    EXPECT_NEAR (button.getAlpha(), 0.3f, 0.005f);
    EXPECT_TRUE (coloursNear (vrakt::test::paintInto (button).getPixelAt (3, 27), look.baseColour.interpolatedWith (look.darkColour, 0.75f), 6))
        << "the veil lies over a disabled button";

    // The button is still disabled here, so the veil can only be missing because of the negative
    // flags.
    button.setConnectedEdges (-1);
    const auto plain = vrakt::test::paintInto (button);
    EXPECT_TRUE (coloursNear (plain.getPixelAt (3, 27), look.baseColour, 0)) << "no veil";
    EXPECT_TRUE (coloursNear (plain.getPixelAt (15, 1), look.baseColour, 0)) << "no bevel";

    button.setActive (true);
    EXPECT_TRUE (button.isEnabled());
    EXPECT_EQ (button.getAlpha(), 1.0f);
}

TEST_F (SVGIconTest, ABevelOverlayLetsClicksThroughAndShadesOverItsContent)
{
    BevelOverlayComp overlay;
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    struct Fill final : public juce::Component
    {
        // The fill is exactly the base colour, so a pixel brighter or darker than that must come
        // from the overlay's shading.
        void paint (juce::Graphics& g) override { g.fillAll (DrommelLook::getInstance()->baseColour); }
    } content;

    overlay.addAndMakeVisible (content);
    overlay.setSize (40, 40);
    content.setBounds (overlay.getLocalBounds());
    const auto image = vrakt::test::paintInto (overlay);
    EXPECT_GT (image.getPixelAt (20, 2).getBrightness(), look.baseColour.getBrightness());
    EXPECT_LT (image.getPixelAt (20, 37).getBrightness(), look.baseColour.getBrightness());
}
