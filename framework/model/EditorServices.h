#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

/** The one registry through which the layers below the editor reach it: parameter widgets, chain
    element views, icons, help texts, list rows, quick editor windows, preset lists and whatever a
    later view adds. A hook is a class of its own (an interface); the registry holds at most one
    service of each such class.

    The registry belongs to the process, not to a plug-in instance: the editor layer fills it once,
    from the one explicit install call of the plug-in and standalone entries, and every instance
    shares what is in it until the process ends. Nothing is ever taken out of it again, so one
    instance closing cannot leave another without its services. Until a hook is filled, find answers
    null and the lower layers do without it.

    Tests replace the whole registry for a scope with a ScopedOverride, which starts empty and puts
    the previous one back when it ends. */
class EditorServices final
{
    // The hook is always named at the call (install<IconProvider> (...)): deduced from the service,
    // it would be the service's own class, which no layer looks up.
    template <typename Hook>
    struct Named
    {
        using type = Hook;
    };

public:
    EditorServices() = default;
    ~EditorServices();

    /** The registry in use: the process's, or the innermost test override. */
    static EditorServices& get();

    /** The service of that hook in the registry in use, or null. */
    template <typename Service>
    static Service* find()
    {
        return static_cast<Service*> (get().lookUp (typeid (Service)));
    }

    /** Whether the registry in use holds a service of that hook. */
    template <typename Service>
    static bool has()
    {
        return find<Service>() != nullptr;
    }

    /** Hands the service of a hook to the registry, which keeps it until it ends itself (for the
        process's registry: the end of the process). The first service of a hook stays: a later one
        of the same hook is deleted, so every instance's entry may call the install safely. Answers
        the service that holds the hook (null only when none does and a null one was given). */
    template <typename Service>
    Service* install (std::unique_ptr<typename Named<Service>::type> service)
    {
        auto* raw = service.get();
        auto* kept = store (typeid (Service), raw, [] (void* p) { delete static_cast<Service*> (p); });

        if (kept == raw)
            service.release();

        return static_cast<Service*> (kept);
    }

    /** Registers a service that the caller owns and keeps alive as long as the registry (a test's
        object in a ScopedOverride); it does not replace a service already there. */
    template <typename Service>
    Service* provide (typename Named<Service>::type& service)
    {
        return static_cast<Service*> (store (typeid (Service), &service, nullptr));
    }

    /** Puts a fresh registry in use for a scope (tests); see below. */
    class ScopedOverride;

private:
    struct Entry
    {
        std::type_index hook;
        void* service;
        void (*destroy) (void*);
    };

    void* lookUp (const std::type_info& hook) const;
    void* store (const std::type_info& hook, void* service, void (*destroy) (void*));

    mutable std::mutex lock;
    std::vector<Entry> entries;
    const EditorServices* fallback = nullptr;

    EditorServices (const EditorServices&) = delete;
    EditorServices& operator= (const EditorServices&) = delete;
};

/** Puts a fresh registry in use until it ends, then the previous one back. An empty one hides
    every service; one that keeps the others answers from the previous registry for each hook it
    holds none of, so test objects that each fill one hook can be alive together. Overrides nest;
    they are made and ended on one thread, the way a test runs. */
class EditorServices::ScopedOverride final
{
public:
    enum class Start
    {
        empty,
        keepingTheOthers
    };

    explicit ScopedOverride (Start start = Start::empty);
    ~ScopedOverride();

    EditorServices& registry() noexcept { return replacement; }

    template <typename Service>
    Service* install (std::unique_ptr<typename Named<Service>::type> service) { return replacement.install<Service> (std::move (service)); }

    template <typename Service>
    Service* provide (typename Named<Service>::type& service) { return replacement.provide<Service> (service); }

private:
    EditorServices replacement;
    EditorServices* previous = nullptr;

    ScopedOverride (const ScopedOverride&) = delete;
    ScopedOverride& operator= (const ScopedOverride&) = delete;
};
