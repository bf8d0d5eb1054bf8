/*
 * Exercises a cache that lets clients share one resource and frees it when the last of them
 * leaves, unless it is locked. A client asks through getResource(); it is offered what the cache
 * holds by useResource(), and createResource() supplies a new one when nothing fits. The test
 * doubles match by key and version, and a static count of live instances shows what was really
 * deleted. After each test the fixture compares that count with the cache. The last two tests
 * drive the cache's table view through clicks and painted cells.
 */
#include "framework/audiodata/ResourceManager.h"

#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

namespace
{
/** Material named by a key; it counts the live instances so tests see what was freed. */
struct KeyedResource final : public Resource
{
    // With canLock false, setLocked() does nothing and isLocked() stays false, which stands for
    // material that has to remain unlocked.
    explicit KeyedResource (juce::String k, bool canLock = true)
        : key (std::move (k))
        , lockable (canLock)
    {
        ++live;
    }
    ~KeyedResource() override { --live; }

    juce::String getName() const override { return key; }
    bool canBeLocked() const override { return lockable; }
    bool isLocked() const override { return locked; }
    void setLocked (bool shouldLock) override
    {
        if (lockable)
            locked = shouldLock;
    }
    void load() override { ++loads; }
    // Any difference in version counts, not just a higher number: for one key, version 1
    // supersedes 2 as much as 2 supersedes 1. A different key or a different Resource type
    // supersedes nothing.
    bool isSupersededBy (const Resource& newer) const override
    {
        auto* other = dynamic_cast<const KeyedResource*> (&newer);
        return other != nullptr && other->key == key && other->version != version;
    }

    juce::String key;
    int version = 0, loads = 0;
    bool lockable, locked = false;
    static inline int live = 0;
};

/** Wants the resource of one key; accepts only its version when one is set. */
struct KeyedClient final : public ResourceClient
{
    // The default version 0 equals that of a newly built KeyedResource, so tests that ignore
    // versions match by key alone.
    KeyedClient (ResourceManager* m, juce::String k, int v = 0)
        : ResourceClient (m)
        , key (std::move (k))
        , version (v)
    {
    }

    // Null plays the part of material that cannot be made. Otherwise the caller takes over the new
    // object, stamped with this client's version so that useResource() will accept it.
    Resource* createResource() override
    {
        if (! canCreate)
            return nullptr;

        auto* r = new KeyedResource (key);
        r->version = version;
        return r;
    }

    bool useResource (Resource* r) override
    {
        // Recorded before any decision, so refused offers and null are in the list too. The
        // pointers may outlive their resources: compare them, don't dereference them.
        offered.add (r);

        // Null means "you have no resource now" and is accepted at once, even with declineAll set.
        if (r == nullptr)
            return true;

        auto* keyed = dynamic_cast<KeyedResource*> (r);
        return keyed != nullptr && keyed->key == key && keyed->version == version && ! declineAll;
    }

    // Null both when the client has no resource and when it has one of another type.
    KeyedResource* current() const { return dynamic_cast<KeyedResource*> (getCurrentResource()); }

    juce::String key;
    int version;
    bool canCreate = true, declineAll = false;
    juce::Array<Resource*> offered;
};

class ResourceManagerTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override { KeyedResource::live = 0; }
    void TearDown() override
    {
        // By now the clients local to the test body are gone, while the manager, a fixture member,
        // still exists. Whatever is still alive must therefore be held by the cache; a higher live
        // count means a leak.
        vrakt::test::MessageLoopTest::TearDown();
        EXPECT_EQ (KeyedResource::live, manager->getNumCachedResources()) << "every live resource is cached";
    }

    juce::ReferenceCountedObjectPtr<ResourceManager> manager { new ResourceManager() };
};
} // namespace

TEST_F (ResourceManagerTest, ClientsOfOneKeyShareOneLoadedResource)
{
    KeyedClient first (manager.get(), "loop.wav"), second (manager.get(), "loop.wav"), other (manager.get(), "kick.wav");
    first.getResource (true);
    second.getResource (true);
    other.getResource (false);

    ASSERT_NE (first.current(), nullptr);
    EXPECT_EQ (second.current(), first.current());
    // Two clients asked with true, yet load() ran once: the second got the resource already
    // loaded.
    EXPECT_EQ (first.current()->loads, 1);
    EXPECT_EQ (first.current()->getNumClients(), 2);
    EXPECT_NE (other.current(), first.current());
    // Rows count resources and clients count users: "loop.wav" with two users and "kick.wav" with
    // one make 2 rows and 3 clients.
    EXPECT_EQ (manager->getNumRows(), 2);
    EXPECT_EQ (manager->getNumClients(), 3);
}

// Whichever way the last client leaves, the material goes; the client has been told first.
TEST_F (ResourceManagerTest, ResourceIsFreedWhenItsLastClientSwitchesReleasesOrGoes)
{
    // Each way gets the owning pointer by reference, so that "deletion" can empty it and the loop
    // below can see that the client is gone.
    const std::pair<const char*, std::function<void (std::unique_ptr<KeyedClient>&)>> ways[] = {
        { "switch", [] (std::unique_ptr<KeyedClient>& c)
          {
              c->key = "other.wav";
              c->getResource (false);
              EXPECT_EQ (c->current()->key, "other.wav");
          } },
        { "set to none", [] (std::unique_ptr<KeyedClient>& c)
          {
              c->setResource (nullptr);
              EXPECT_EQ (c->offered.getLast(), nullptr) << "told that it has no resource";
          } },
        { "release", [] (std::unique_ptr<KeyedClient>& c)
          {
              c->releaseResource();
              EXPECT_EQ (c->getCurrentResource(), nullptr);
              EXPECT_EQ (c->offered.getLast(), nullptr) << "told that it has no resource";
          } },
        { "deletion", [] (std::unique_ptr<KeyedClient>& c) { c.reset(); } },
    };

    for (const auto& [way, leave] : ways)
    {
        SCOPED_TRACE (way);
        auto client = std::make_unique<KeyedClient> (manager.get(), "loop.wav");
        client->getResource (false);
        const auto before = KeyedResource::live;

        leave (client);
        // Here before is 1. After "switch" the client holds "other.wav", so one was freed and one
        // made and the count is 1 again; after the other ways it is 0. The null test comes first
        // because "deletion" leaves no client to ask.
        EXPECT_EQ (KeyedResource::live, client != nullptr && client->current() != nullptr ? before : before - 1);

        // The count can't tell which of the two survived a switch, so the names are checked as
        // well.
        for (int i = 0; i < manager->getNumCachedResources(); ++i)
            EXPECT_NE (manager->getCachedResource (i)->getName(), "loop.wav");

        // Needed for "switch", whose client still holds "other.wav". After "deletion" the pointer
        // is already empty and this does nothing.
        client.reset();
        EXPECT_EQ (KeyedResource::live, 0);
    }
}

TEST_F (ResourceManagerTest, ResourceIsFreedWhenItsLastClientGoesUnlessLocked)
{
    auto first = std::make_unique<KeyedClient> (manager.get(), "loop.wav");
    auto second = std::make_unique<KeyedClient> (manager.get(), "loop.wav");
    first->getResource (false);
    second->getResource (false);

    first.reset();
    EXPECT_EQ (KeyedResource::live, 1) << "still used by the second client";

    second.reset();
    EXPECT_EQ (KeyedResource::live, 0);
    EXPECT_EQ (manager->getNumCachedResources(), 0);

    KeyedClient locker (manager.get(), "kick.wav");
    locker.getResource (false);
    auto* locked = locker.current();
    // From here "kick.wav" loses its clients in two steps: first a passing one while locker still
    // uses it, then locker itself. With no client left, the lock alone keeps it in the cache.
    locked->setLocked (true);
    {
        KeyedClient passing (manager.get(), "kick.wav");
        passing.getResource (false);
        EXPECT_EQ (passing.current(), locked);
    }
    locker.releaseResource();
    {
        KeyedClient later (manager.get(), "kick.wav");
        later.getResource (false);
        EXPECT_EQ (later.current(), locked) << "a locked resource outlives its clients and is found again";
    }
    EXPECT_TRUE (manager->isCached (locked));
    // setLocked() merely flips a flag, so it takes purge() to drop the resource that no client
    // uses any more.
    locked->setLocked (false);
    manager->purge();
}

TEST_F (ResourceManagerTest, PurgeKeepsUsedAndLockedResources)
{
    KeyedClient used (manager.get(), "a"), locker (manager.get(), "b"), idle (manager.get(), "c");
    used.getResource (false);
    locker.getResource (false);
    idle.getResource (false);
    // Kept in a variable because locker.current() is null once locker has released it.
    auto* lockedOne = locker.current();
    lockedOne->setLocked (true);
    locker.releaseResource();
    idle.releaseResource();

    manager->purge();

    // What remains is "a", which has a client, and "b", which is locked. "c" had neither.
    EXPECT_EQ (manager->getNumCachedResources(), 2);
    EXPECT_TRUE (manager->isCached (used.current()));
    EXPECT_TRUE (manager->isCached (lockedOne));
    lockedOne->setLocked (false);
    manager->purge();
    EXPECT_EQ (manager->getNumCachedResources(), 1);
}

// Covers two failures: createResource() returning null, and the maker refusing its own product. In
// both the client must keep its previous resource.
TEST_F (ResourceManagerTest, NothingIsCachedWhenNoResourceCanBeMadeOrTheMakerDeclinesIt)
{
    KeyedClient client (manager.get(), "loop.wav");
    client.getResource (false);
    auto* previous = client.current();

    client.key = "broken.wav";
    client.canCreate = false;
    client.getResource (false);
    EXPECT_EQ (client.current(), previous) << "the client keeps what it had";

    client.canCreate = true;
    // The new resource has the right key and version, so declineAll is the sole reason for the
    // refusal.
    client.declineAll = true;
    client.getResource (false);
    EXPECT_EQ (client.current(), previous);
    EXPECT_EQ (manager->getNumCachedResources(), 1) << "a declined new resource is freed, not cached";
}

TEST_F (ResourceManagerTest, NewerMaterialReplacesAStaleUnusedResource)
{
    // Both ask for version 1 and so share one resource, which keeps it in use when stale lets go.
    KeyedClient stale (manager.get(), "loop.wav", 1), sharing (manager.get(), "loop.wav", 1);
    stale.getResource (false);
    sharing.getResource (false);
    auto* old = stale.current();
    stale.releaseResource();

    // Version 2 refuses the cached version 1 although the key is the same, so a second "loop.wav"
    // is made beside it.
    KeyedClient fresh (manager.get(), "loop.wav", 2);
    fresh.getResource (false);
    EXPECT_NE (fresh.current(), old);
    EXPECT_TRUE (manager->isCached (old)) << "still used by a client";

    sharing.releaseResource();
    // An exact match in key and version is reused: no third resource is made here.
    KeyedClient again (manager.get(), "loop.wav", 2);
    again.getResource (false);
    EXPECT_EQ (again.current(), fresh.current());

    KeyedClient newest (manager.get(), "loop.wav", 3);
    newest.getResource (false);
    EXPECT_FALSE (manager->isCached (old)) << "an unused stale resource goes when newer material arrives";
}

TEST_F (ResourceManagerTest, InspectorClicksToggleTheLockAndAlwaysTellViews)
{
    KeyedClient lockable (manager.get(), "a");
    lockable.getResource (false);
    auto* plain = new KeyedResource ("b", false);
    // The second resource cannot be locked; it enters the cache through a client that takes it.
    struct Maker final : public ResourceClient
    {
        Maker (ResourceManager* m, Resource* r)
            : ResourceClient (m)
            , made (r)
        {
        }
        Resource* createResource() override { return made; }
        // Refusing "a", which is already cached, is what leads to createResource() being asked for
        // the unlockable resource.
        bool useResource (Resource* r) override { return r == nullptr || r == made; }
        Resource* made;
    } maker (manager.get(), plain);
    maker.getResource (false);
    ASSERT_EQ (manager->getNumRows(), 2);

    vrakt::test::ChangeCounter changes (*manager);
    // Builds the mouse event by hand, with a throwaway component because the event needs one to
    // refer to. Both live until cellClicked() returns.
    auto click = [this] (int row, int column, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        juce::Component dummy;
        const juce::MouseEvent event (source, {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &dummy, &dummy, juce::Time(), {}, juce::Time(), 1, false);
        manager->cellClicked (row, column, event);
    };

    click (0, ResourceManager::lockColumn, {});
    EXPECT_TRUE (lockable.current()->isLocked());
    // Pumped after each click, since change messages still pending can be merged into one, and the
    // count would then fall short of 2.
    vrakt::test::pumpPendingMessages();
    click (1, ResourceManager::lockColumn, {});
    EXPECT_FALSE (plain->isLocked());
    vrakt::test::pumpPendingMessages();
    // The second click changed no lock, but it is announced all the same.
    EXPECT_EQ (changes.count, 2);

    // A pop-up click offers "purge"; choosing it frees what nothing uses.
    vrakt::test::ScriptedDialogService dialogs;
    // The answer has to be queued before the click, because the menu is asked for and answered
    // within it.
    dialogs.menuAnswers.push_back (1);
    maker.releaseResource();
    click (0, ResourceManager::nameColumn, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ("purge"));
    EXPECT_EQ (manager->getNumRows(), 1);

    // Without its lock, "a" goes together with its client instead of staying behind in the cache.
    lockable.current()->setLocked (false);
}

TEST_F (ResourceManagerTest, InspectorCellsShowNameClientsAndLockState)
{
    KeyedClient a (manager.get(), "a"), b (manager.get(), "a");
    a.getResource (false);
    b.getResource (false);

    // The image starts fully transparent, so any opaque pixel afterwards was drawn by paintCell().
    const auto render = [this] (int column)
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        manager->paintCell (g, 0, column, 40, 20, false);
        return image;
    };
    const auto litPixels = [] (const juce::Image& image)
    {
        int lit = 0;
        // Counts pixels that are more than half opaque, whatever their colour, so faint edges from
        // smoothing don't count.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return lit;
    };

    const auto outline = litPixels (render (ResourceManager::lockColumn));
    a.current()->setLocked (true);
    const auto filled = litPixels (render (ResourceManager::lockColumn));
    EXPECT_EQ (filled, 40 * 20);
    // An unlocked cell is a frame one pixel thick: two rows of 40 and two sides of 18, the corners
    // being in the rows, 116 in all. A locked one fills all 800.
    EXPECT_EQ (outline, 2 * 40 + 2 * 18);
    EXPECT_GT (litPixels (render (ResourceManager::clientsColumn)), 0);

    juce::Image untouched (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (untouched);
        // Row 5 is well past the end, as the two clients share a single row 0.
        manager->paintCell (g, 5, ResourceManager::nameColumn, 40, 20, false);
    }
    EXPECT_EQ (litPixels (untouched), 0) << "rows past the cache draw nothing";
    a.current()->setLocked (false);
}
