#include "Quillon400/CSharedLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace {

// The loader's message of the last failure on this thread, or fallback when it has none.
SWCharString loaderMessage(const char* fallback) {
    const char* message = dlerror();
    SWCharString text;
    text << (message ? message : fallback);
    return text;
}

int dlopenFlags(int mode) {
    // Mode 1 resolves every symbol at load, so that a library missing a dependency fails here
    // rather than at its first call; symbols stay local so that libraries do not see each other.
    return mode == 1 ? (RTLD_NOW | RTLD_LOCAL) : (RTLD_LAZY | RTLD_LOCAL);
}

} // namespace

std::vector<std::string> CSharedLibrary::candidateFileNames(const SWCharString& baseName) {
    const std::string name = baseName.toUtf8();
    if (name.find('/') != std::string::npos)
        return {name};
    if (name == "oci")
        return {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.19.1",
                "libclntsh.so.18.1", "libclntsh.so.12.1", "libclntsh.so.11.1"};
    return {"lib" + name + ".so"};
}

void CSharedLibrary::LoadLibraryW(const SWCharString& baseName, int mode, bool /*reserved*/) {
    const std::vector<std::string> fileNames = candidateFileNames(baseName);
    SWCharString firstFailure; // the first candidate is the one a user expects: its message is reported
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        dlerror();
        if (void* handle = dlopen(fileNames[i].c_str(), dlopenFlags(mode))) {
            m_handle = handle;
            return;
        }
        if (i == 0)
            firstFailure = loaderMessage(("cannot load " + fileNames[i]).c_str());
    }
    throw CSharedLibraryException(CSharedLibraryException::LibraryNotFound, firstFailure);
}

void* CSharedLibrary::GetFunction(const char* name, bool throwIfMissing) {
    if (m_handle == nullptr) {
        if (!throwIfMissing)
            return nullptr;
        SWCharString message(u"no library loaded to look up ");
        message << name;
        throw CSharedLibraryException(CSharedLibraryException::NotLoaded, message);
    }
    dlerror();
    void* function = dlsym(m_handle, name ? name : "");
    if (function == nullptr && throwIfMissing) {
        const std::string fallback = std::string("undefined symbol: ") + (name ? name : "");
        throw CSharedLibraryException(CSharedLibraryException::FunctionNotFound,
                                      loaderMessage(fallback.c_str()));
    }
    return function;
}

std::string CSharedLibrary::loadedPath() const {
    if (m_handle == nullptr)
        return {};
    link_map* map = nullptr;
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return {};
    return map->l_name;
}
