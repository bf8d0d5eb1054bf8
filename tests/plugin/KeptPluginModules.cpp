// With VRAKT_KEEP_PLUGIN_MODULES set, the plug-in libraries stay loaded until the program ends.

#include <cstdlib>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
/** The hosts unload the plug-in's library once its last instance is gone, and LeakSanitizer, which reports
    at exit, can then name no frame inside it. With the switch each library is opened once more up front,
    never to be unloaded, so the hosts' own loads share it and the stacks of what an instance leaks read.
    CI leaves it off: what a library leaves behind at each unload would stay reachable and go unreported. */
class KeptPluginModules final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv ("VRAKT_KEEP_PLUGIN_MODULES") == nullptr)
            return;

        for (auto* binary : { TARNVELPRO_VST3_BINARY, TARNVELPRO_LV2_BINARY })
            ASSERT_NE (dlopen (binary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE), nullptr) << dlerror();
    }
};

[[maybe_unused]] auto* const keptPluginModules = ::testing::AddGlobalTestEnvironment (new KeptPluginModules());
} // namespace
