/*
 * Tests the lookup of display texts by section and key, including what is shown when an entry is
 * missing. The tests share the one Translate singleton, so the fixture loads a table at need and
 * voids it afterwards. Lookups both return text and note the keys they miss, and replacing the
 * table clears those notes.
 */
#include "framework/model/Translate.h"

#include <gtest/gtest.h>

namespace
{
/** Gives each test a table of its own and leaves a void one behind. */
class Translation : public ::testing::Test
{
protected:
    void TearDown() override { table().setTable ({}); }

    static Translate& table() { return *Translate::getInstance(); }

    static void load (const char* json) { table().setTable (juce::JSON::parse (juce::String (json))); }
};

// The number 3 checks that a non-text value is turned into text, and $unit$ appears twice in one
// entry so that replacing just the first would show.
const char* const document = R"({
    "shared": { "helpDelay": "help delay", "unit": "gain in $unit$, $unit$ again", "plain": "no dollars", "empty": "" },
    "EQBand": { "0": "band type", "3": 3, "4": "width in $unit$" },
    "default": { "title": "from the default section", "16": "settings" }
})";
} // namespace

TEST_F (Translation, MissingEntriesShowTheirSectionAndKeyOrNothingForANumberKey)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    };

    // The section is shown as it was asked for: an empty one stays empty in the marker although
    // the lookup itself uses the default section.
    const Case cases[] = {
        { "shared", "helpDelay", "!! shared.helpDelay !!" },
        { "", "helpDelay", "!! .helpDelay !!" },
        { "nosection", "x", "!! nosection.x !!" },
    };

    // The first pass has no table at all; the second has a section "shared" that lacks the key, so
    // both ways of missing must look alike.
    for (bool withTable : { false, true })
    {
        if (withTable)
            load (R"({ "shared": { "other": "text" } })");

        for (const auto& c : cases)
            EXPECT_EQ (table().getText (c.section, c.key), c.expected) << c.section << "." << c.key;

        EXPECT_EQ (table().getText ("EQBand", 4), "");
        EXPECT_EQ (table().getText ("EQBand", "4"), "") << "digits are a number key, whichever overload asks";
        EXPECT_EQ (table().getText ("", 16), "");
    }
}

TEST_F (Translation, EveryMissedKeyIsNotedOnceUntilTheTableIsReplaced)
{
    // Of the five lookups, helpDelay is found and 6 is missed twice, once as a number and once as
    // text, which is one key; three notes remain, in the order of the first miss.
    load (document);
    table().getText ("shared", "helpDelay");
    table().getText ("EQBand", 6);
    table().getText ("shared", "nothing");
    table().getText ("EQBand", "6");
    table().getText ("nosection", 1);

    EXPECT_EQ (table().getMissedKeys(), juce::StringArray ({ "EQBand.6", "shared.nothing", "nosection.1" }));

    load (document);
    EXPECT_TRUE (table().getMissedKeys().isEmpty());
}

TEST_F (Translation, FoundEntriesAreTextAndAnEmptySectionMeansTheDefaultOne)
{
    load (document);
    EXPECT_EQ (table().getText ("shared", "helpDelay"), "help delay");
    EXPECT_EQ (table().getText ("", "title"), "from the default section");
    EXPECT_EQ (table().getText (Translate::getDefaultSectionName(), "title"), "from the default section");
    EXPECT_EQ (table().getText ("", 16), "settings");
    EXPECT_EQ (table().getText ("EQBand", 3), "3");
    EXPECT_EQ (table().getText ("EQBand", 0), "band type");
    EXPECT_EQ (table().getText ("shared", "empty"), "!! shared.empty !!");
    EXPECT_EQ (table().getText ("shared", ""), "!! shared. !!");
}

TEST_F (Translation, SubstitutionsReplaceEveryNameBetweenDollarSigns)
{
    load (document);
    Translate::Substitutions subs;
    subs.set ("unit", "dB");

    EXPECT_EQ (table().getText ("shared", "unit", subs), "gain in dB, dB again");
    EXPECT_EQ (table().getText ("shared", "plain", subs), "no dollars");
    EXPECT_EQ (table().getText ("EQBand", 4, subs), "width in dB");
    EXPECT_EQ (table().getText ("shared", "unit"), "gain in $unit$, $unit$ again");

    // Names are compared with their case, and a name without a substitution keeps its dollar
    // signs.
    Translate::Substitutions otherCase;
    otherCase.set ("Unit", "dB");
    EXPECT_EQ (table().getText ("shared", "unit", otherCase), "gain in $unit$, $unit$ again");
}

TEST_F (Translation, LoadingAMissingOrMalformedFileLeavesAVoidTable)
{
    juce::TemporaryFile good, bad;
    ASSERT_TRUE (good.getFile().replaceWithText (document));
    ASSERT_TRUE (bad.getFile().replaceWithText ("{ \"shared\": "));

    // A good table is loaded before each failing one, so a void result proves the old entries were
    // dropped and not merely never there.
    table().loadFromFile (good.getFile());
    EXPECT_EQ (table().getText ("shared", "helpDelay"), "help delay");

    table().loadFromFile (bad.getFile());
    EXPECT_TRUE (table().getTable().isVoid());
    EXPECT_EQ (table().getText ("shared", "helpDelay"), "!! shared.helpDelay !!");

    table().loadFromFile (good.getFile());
    table().loadFromFile (good.getFile().getSiblingFile ("no such translation.json"));
    EXPECT_TRUE (table().getTable().isVoid());
}

TEST_F (Translation, DeletedTableIsCreatedEmptyAgain)
{
    load (document);
    // Deleting also clears the singleton's pointer; the next table() call makes a new instance,
    // which TearDown then uses as well.
    delete Translate::getInstanceWithoutCreating();
    EXPECT_EQ (Translate::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE (table().getTable().isVoid());
}
