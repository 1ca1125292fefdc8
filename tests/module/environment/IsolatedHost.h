// Helpers of the environment tests that run in processes of their own, with a library search
// path of their own: they load the module without initialising it (never through
// ModuleHost::instance(), which initialises) and drive InitializeDBEnvironment themselves.
#pragma once

#include "ModuleHost.h"
#include "TestTarget.h"

#include "dbwrapper/CDatabase.h"

#include "Quillon400/CSharedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace isolated_host {

// The error InitializeDBEnvironment hands to its caller, who deletes it.
using HostError = std::unique_ptr<CDatabase::Error>;

// What the support library's loader reports for a base name (and a function of it): the code
// and message the module must pass on unchanged.
struct LoaderFailure {
    bool failed = false;
    int code = 0;
    std::string message;
};

inline LoaderFailure ExpectedLoaderFailure(const SWCharString& baseName, const char* function = nullptr) {
    LoaderFailure failure;
    try {
        CSharedLibrary library;
        library.LoadLibraryW(baseName, 1, false);
        if (function)
            library.GetFunction(function, true);
    } catch (const CSharedLibraryException& e) {
        failure.failed = true;
        failure.code = e.getCode();
        failure.message = e.getMessage().toUtf8();
    }
    return failure;
}

// Loads the test target's client library globally, as a host that ships it does, so that the
// module's own lookup of "oci" finds it whatever the search path.
inline void* PreloadTargetClient() {
    void* client = dlopen(TestTarget::current().clientLibrary.c_str(), RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(client, nullptr) << "cannot load " << TestTarget::current().clientLibrary << ": " << dlerror();
    return client;
}

// The client library loaded under its usual file name, or null when none is loaded.
inline void* LoadedClient() {
    return dlopen("libclntsh.so", RTLD_NOW | RTLD_NOLOAD);
}

template <class Fn> Fn Lookup(void* library, const char* name) {
    return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

} // namespace isolated_host
