#include "ClientLoader.h"

#include "Paths.h"

#include <dlfcn.h>
#include <link.h>

namespace dbsh {

namespace {

constexpr int kClientMode = RTLD_NOW | RTLD_GLOBAL;

std::string loadedPath(void* handle, const std::string& fallback) {
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        return map->l_name;
    return fallback;
}

std::string lastLoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

LoadedClient loaded(void* handle, const std::string& name, bool explicitChoice) {
    LoadedClient client;
    client.handle = handle;
    client.path = loadedPath(handle, name);
    // Only the emulator has the control interface; a real client never exports it.
    client.isEmulator = dlsym(handle, "OCIEmu_SetServerBanner") != nullptr;
    client.explicitChoice = explicitChoice;
    return client;
}

} // namespace

std::string LoadedClient::describe() const {
    std::string line = "Client: " + path;
    line += isEmulator ? " (the OCI emulator" : " (an Oracle client";
    line += explicitChoice ? ", given with --client)" : ")";
    return line;
}

LoadedClient LoadClient(const std::string& explicitPath, const std::string& libraryDirectory) {
    if (!explicitPath.empty()) {
        void* handle = dlopen(explicitPath.c_str(), kClientMode);
        if (!handle)
            throw StartupError("cannot load the client library " + explicitPath + ": " + lastLoaderError());
        return loaded(handle, explicitPath, true);
    }
    if (void* handle = dlopen("libclntsh.so", kClientMode))
        return loaded(handle, "libclntsh.so", false);
    std::string onPath = lastLoaderError();
    std::string emulator = EmulatorFile(libraryDirectory);
    if (void* handle = dlopen(emulator.c_str(), kClientMode))
        return loaded(handle, emulator, false);
    throw StartupError("no Oracle client: libclntsh.so is not on the loader's path (" + onPath +
                       "), and the emulator could not be loaded: " + lastLoaderError());
}

} // namespace dbsh
