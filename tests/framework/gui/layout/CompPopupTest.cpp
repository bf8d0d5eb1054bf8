#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/layout/CompPopup.h"
#include "framework/gui/layout/UIController.h"
#include "framework/gui/layout/UIStateSource.h"
#include "support/MessageLoopFixture.h"

namespace
{
class CompPopupTest : public vrakt::test::GuiTest
{
protected:
    CompPopupTest()
    {
        target.setBounds (100, 50, 40, 20);
        target.addToDesktop (0);
        target.setVisible (true);
    }

    ~CompPopupTest() override
    {
        CompPopup::deleteInstance();
        vrakt::test::pumpPendingMessages();
    }

    /** Content that flags its own deletion. */
    struct Content final : public juce::Component
    {
        Content (bool& gone)
            : deleted (gone)
        {
            setSize (120, 30);
        }
        ~Content() override { deleted = true; }
        bool& deleted;
    };

    juce::Component target;
};

juce::MouseEvent mouseEventOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 0, false };
}
} // namespace

TEST_F (CompPopupTest, HidingBeforeAnyPopupCreatesNone)
{
    CompPopup::deleteInstance();
    CompPopup::hidePopup (0);
    CompPopup::hidePopup (100);
    EXPECT_EQ (CompPopup::getInstanceWithoutCreating(), nullptr);
}

TEST_F (CompPopupTest, SitsCentredUnderItsTargetFadesInAndHidesAfterTheMouseLeaves)
{
    bool firstGone = false, secondGone = false;
    auto* first = new Content (firstGone);
    CompPopup::showFor (first, &target);
    auto* popup = CompPopup::getInstanceWithoutCreating();
    ASSERT_NE (popup, nullptr);

    const auto targetScreen = target.getScreenBounds();
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (targetScreen.getX() - 40, targetScreen.getBottom(), 120, 30));
    EXPECT_TRUE (popup->isVisible());
    EXPECT_TRUE (popup->isOnDesktop());
    EXPECT_FLOAT_EQ (popup->getTargetAlpha(), 0.7f);
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return std::abs (popup->getAlpha() - 0.7f) < 0.01f; }));

    // A content resize resizes the popup at once.
    first->setSize (150, 40);
    EXPECT_EQ (popup->getWidth(), 150);
    EXPECT_EQ (popup->getHeight(), 40);

    // New content deletes the old.
    auto* second = new Content (secondGone);
    CompPopup::showFor (second, nullptr);
    EXPECT_TRUE (firstGone);
    EXPECT_FALSE (secondGone);
    EXPECT_EQ (popup->getContent(), second);
    EXPECT_EQ (popup->getTarget(), &target);

    // The mouse entering keeps it; leaving hides it a second later.
    popup->mouseExit (mouseEventOn (*popup));
    popup->mouseEnter (mouseEventOn (*second));
    EXPECT_FALSE (popup->isTimerRunning());
    popup->mouseExit (mouseEventOn (*popup));
    EXPECT_TRUE (popup->isTimerRunning());
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return ! popup->isVisible(); }));
    EXPECT_FLOAT_EQ (popup->getTargetAlpha(), 0.0f);
    EXPECT_EQ (popup->getContent(), second) << "the content is kept while hidden";
}

TEST_F (CompPopupTest, FollowsItsTargetAndForwardsLockAndHistory)
{
    bool gone = false;
    CompPopup::showFor (new Content (gone), &target);
    auto* popup = CompPopup::getInstanceWithoutCreating();
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return ! juce::Desktop::getInstance().getAnimator().isAnimating (popup); }));

    target.setTopLeftPosition (200, 80);
    const auto t = target.getScreenBounds();
    const auto destination = juce::Desktop::getInstance().getAnimator().getComponentDestination (popup);
    EXPECT_EQ (destination, juce::Rectangle<int> (t.getX() - 40, t.getBottom(), 120, 30));

    EXPECT_EQ (&popup->getLock(), &LockSource::getFallbackLock()) << "no lock source above the target";
    EXPECT_EQ (popup->getHistory(), nullptr);

    target.removeFromDesktop();
    {
        juce::Component doomed;
        CompPopup::showFor (nullptr, &doomed);
    }
    EXPECT_EQ (popup->getTarget(), nullptr) << "a deleted target is forgotten";
    EXPECT_EQ (&popup->getLock(), &LockSource::getFallbackLock());
}

namespace
{
struct Window final : public juce::Component,
                      public UIStateSource
{
    Window()
    {
        setSize (300, 200);
        addAndMakeVisible (left);
        addAndMakeVisible (right);
        right.addAndMakeVisible (target);
        target.setComponentID ("Target");
        target.setBounds (0, 0, 50, 50);
    }

    juce::XmlElement* getUIStateElement() override { return element.get(); }

    std::unique_ptr<juce::XmlElement> element = std::make_unique<juce::XmlElement> ("uistate");
    juce::Component left, right, target;
};
} // namespace

TEST_F (CompPopupTest, ToggleShowsAndHidesAComponentFoundByIdElsewhereInTheWindow)
{
    Window window;
    auto* saved = window.element->createNewChildElement ("state");
    saved->setAttribute ("id", "Target");
    saved->setAttribute ("visible", 0);

    UIControllButton toggle ("Target", true, "gear");
    toggle.setSize (24, 24);
    window.left.addAndMakeVisible (toggle);
    EXPECT_FALSE (window.target.isVisible()) << "restored from \"visible\"";
    EXPECT_FALSE (toggle.getButton()->getToggleState());

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &toggle, &toggle, now, {}, now, 1, false);
    toggle.mouseUp (up);
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return window.target.isVisible(); }));
    EXPECT_TRUE (toggle.getButton()->getToggleState());

    toggle.mouseUp (up);
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return ! window.target.isVisible(); }));

    // Without a target the button still toggles.
    UIControllButton lonely ("Nobody", false, "gear");
    window.left.addAndMakeVisible (lonely);
    lonely.getButton()->triggerClick();
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return lonely.getButton()->getToggleState(); }));
    EXPECT_EQ (lonely.findTarget (&lonely), nullptr);

    // Inverted: shown while off.
    UIControllerButtonListener inverted ("Target", true);
    juce::ToggleButton plain;
    window.left.addAndMakeVisible (plain);
    plain.setToggleState (false, juce::dontSendNotification);
    inverted.buttonClicked (&plain);
    EXPECT_TRUE (window.target.isVisible());
}
