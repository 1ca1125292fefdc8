// Run-time loading of shared libraries by base name. On Linux a base name X is looked up as
// libX.so; the base name "oci" is looked up as the Oracle client's file names (libclntsh.so,
// then its usual versioned names). Each file name is searched the way the dynamic loader
// searches (a library already loaded under that name is found first). A loaded library stays
// loaded for the life of the process: the object only forgets it.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SWCharString.h"

#include <string>
#include <vector>

class QUILLON400_API CSharedLibraryException {
public:
    // Codes of the failures.
    enum { LibraryNotFound = 1, FunctionNotFound = 2, NotLoaded = 3 };

    CSharedLibraryException(int code, SWCharString message) : m_code(code), m_message(std::move(message)) {}
    int getCode() const { return m_code; }
    const SWCharString& getMessage() const { return m_message; }

    int m_code;
    SWCharString m_message; // the loader's own message
};

class QUILLON400_API CSharedLibrary {
public:
    CSharedLibrary() = default;
    CSharedLibrary(const CSharedLibrary&) = delete;
    CSharedLibrary& operator=(const CSharedLibrary&) = delete;
    ~CSharedLibrary() = default; // never unloads

    // mode 1: resolve every symbol now, keep symbols local. The third argument is reserved.
    // Throws CSharedLibraryException(LibraryNotFound, loader's message) when no candidate loads.
    void LoadLibraryW(const SWCharString& baseName, int mode, bool reserved);
    // Throws CSharedLibraryException(FunctionNotFound, message naming the function) when the name
    // is missing and throwIfMissing is true; answers null then otherwise.
    void* GetFunction(const char* name, bool throwIfMissing);

    bool isLoaded() const { return m_handle != nullptr; }
    // The file the library was loaded from (empty when unknown or not loaded).
    std::string loadedPath() const;

    // The file names tried for a base name, in order.
    static std::vector<std::string> candidateFileNames(const SWCharString& baseName);

private:
    void* m_handle = nullptr;
};
