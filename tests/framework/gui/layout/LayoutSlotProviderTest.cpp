#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/layout/LayoutSlotProvider.h"
#include "support/MessageLoopFixture.h"

namespace
{
struct Panel final : public juce::Component,
                     public LayoutSlotProvider
{
    explicit Panel (LayoutStore& layoutStore)
        : LayoutSlotProvider (&layoutStore, this)
    {
        setSize (1000, 700);
        addAndMakeVisible (product);
        product.setBounds (0, 28, 1000, 644);
        addSlot (&product, "product");
    }

    juce::Component product;
};

/** A modal component of a given size. */
struct Modal final : public juce::Component
{
    explicit Modal (int w = 0, int h = 0) { setSize (w, h); }
};

class LayoutSlotProviderTest : public vrakt::test::GuiTest
{
protected:
    ~LayoutSlotProviderTest() override { vrakt::test::pumpPendingMessages(); }

    /** The animator's tick: the backdrop reaches its final alpha, and a fade-out ends. */
    bool settle (Panel& panel, float alpha)
    {
        // Alpha is kept in 8 bits.
        return vrakt::test::pumpMessagesUntil ([&]
                                               { return std::abs (panel.getBackdrop().getAlpha() - alpha) < 0.005f && ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    }

    LayoutStore store;
};
} // namespace

TEST_F (LayoutSlotProviderTest, InsetsWithinTheProductSlotAndTheSameOwnerHides)
{
    Panel panel (store);
    int owner = 0;
    juce::Component::SafePointer<Modal> modal (new Modal());

    panel.showModalInSlot (modal, &owner, "product", { 10, 10, 10, 10 });
    auto& backdrop = panel.getBackdrop();
    EXPECT_EQ (store.getModalComponent(), modal.getComponent());
    EXPECT_EQ (panel.getModalOwner(), &owner);
    EXPECT_EQ (store.getModalSlotName(), "product");
    EXPECT_EQ (backdrop.getBounds(), juce::Rectangle<int> (0, 28, 1000, 644));
    EXPECT_EQ (modal->getBounds(), juce::Rectangle<int> (10, 10, 980, 624));
    EXPECT_TRUE (backdrop.isVisible());
    EXPECT_TRUE (settle (panel, 0.9f));

    // Resizing the panel puts the backdrop over the whole panel first, then back on its slot.
    panel.product.setBounds (0, 28, 1200, 744);
    panel.setSize (1200, 800);
    EXPECT_EQ (backdrop.getBounds(), juce::Rectangle<int> (0, 28, 1200, 744));

    Modal stray;
    panel.showModalInSlot (&stray, &owner, "nowhere", {}); // an unknown slot does nothing and takes nothing
    EXPECT_EQ (stray.getParentComponent(), nullptr);
    EXPECT_EQ (store.getModalComponent(), modal.getComponent());

    std::unique_ptr<Modal> notTaken (new Modal());
    panel.showModal (notTaken.get(), &owner, {}, {});
    EXPECT_EQ (modal, nullptr) << "asking again with the same owner closes it";
    EXPECT_EQ (store.getModalComponent(), nullptr);
    EXPECT_EQ (notTaken->getParentComponent(), nullptr);
    EXPECT_TRUE (backdrop.isVisible()) << "fading out";
    EXPECT_TRUE (settle (panel, 0.0f));
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return ! backdrop.isVisible(); }));
}

TEST_F (LayoutSlotProviderTest, InsetsOrTheComponentsOwnSizeCentred)
{
    const struct
    {
        juce::BorderSize<int> insets;
        int w, h;
        juce::Rectangle<int> expected;
    } table[] = {
        { { 200, 200, 200, 200 }, 50, 50, { 200, 200, 600, 300 } },
        { {}, 400, 600, { 300, 50, 400, 600 } },
        { {}, 0, 0, { 0, 0, 1000, 700 } },
    };

    Panel panel (store);

    for (const auto& row : table)
    {
        auto* modal = new Modal (row.w, row.h);
        panel.showModal (modal, (void*) &row, {}, row.insets);
        EXPECT_EQ (panel.getBackdrop().getBounds(), panel.getLocalBounds());
        EXPECT_EQ (modal->getBounds(), row.expected);
    }
}

TEST_F (LayoutSlotProviderTest, ARebuiltPanelShowsTheStoredComponentAgain)
{
    juce::Component::SafePointer<Modal> modal (new Modal());
    {
        Panel first (store);
        first.showModalInSlot (modal, this, "product", { 10, 10, 10, 10 });
        settle (first, 0.9f);
    }

    ASSERT_NE (modal, nullptr) << "the store keeps it";
    EXPECT_EQ (modal->getParentComponent(), nullptr);

    Panel second (store);
    second.restoreFromStore();
    EXPECT_EQ (modal->getParentComponent(), &second.getBackdrop());
    EXPECT_TRUE (second.getBackdrop().isVisible());
    EXPECT_EQ (second.getBackdrop().getBounds(), second.product.getBounds());
    EXPECT_EQ (modal->getBounds(), juce::Rectangle<int> (10, 10, 980, 624));
    EXPECT_EQ (second.getModalOwner(), this);
}

TEST_F (LayoutSlotProviderTest, DeletedFromOutsideHidesTheBackdropAndIsNotDeletedAgain)
{
    Panel panel (store);
    auto* modal = new Modal();
    panel.showModal (modal, this, {}, {});
    settle (panel, 0.9f);

    delete modal; // its own close button, say
    EXPECT_EQ (store.getModalComponent(), nullptr);
    EXPECT_FALSE (panel.getBackdrop().isVisible());

    juce::Component::SafePointer<Modal> next (new Modal());
    panel.showModal (next, this, {}, {});
    EXPECT_EQ (store.getModalComponent(), next.getComponent());
    EXPECT_TRUE (panel.getBackdrop().isVisible());
}

TEST_F (LayoutSlotProviderTest, HideThenResizeAndAShowDuringTheFadeStays)
{
    Panel panel (store);
    panel.showModal (new Modal(), this, {}, {});
    settle (panel, 0.9f);

    panel.hideModal();
    EXPECT_EQ (store.getModalComponent(), nullptr);
    panel.setSize (800, 600);
    EXPECT_EQ (panel.getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 800, 600));

    // A show before the fade has ended: the backdrop stays.
    juce::Component::SafePointer<Modal> again (new Modal());
    panel.showModal (again, this, {}, {});
    EXPECT_TRUE (settle (panel, 0.9f));
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (panel.getBackdrop().isVisible());
    EXPECT_EQ (again->getParentComponent(), &panel.getBackdrop());

    EXPECT_EQ (LayoutSlotProvider::findFor (again), &panel);
    EXPECT_EQ (LayoutSlotProvider::findFor (&panel), &panel);
    juce::Component alone;
    EXPECT_EQ (LayoutSlotProvider::findFor (&alone), nullptr);
}
