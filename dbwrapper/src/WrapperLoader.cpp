#include "WrapperLoader.h"

#include "dbwrapper/Exports.h"

#include "Quillon400/Assert.h"
#include "Quillon400/CSharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

// Written only by LoadWrapperLibrary (inside InitializeDBEnvironment), read by the factories.
static bool b_wrapperLoaded = false;
static WrapDatabaseFn p_fnCreateDatabase = nullptr;
static WrapSQLGeneratorFn p_fnCreateSQLGenerator = nullptr;
static CSharedLibrary s_wrapperLibrary;

namespace {

// The file of the wrapping library beside the module that holds this code, as both are built and
// installed; empty when the module's own file cannot be told.
std::string WrapperBesideModule() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&LoadWrapperLibrary), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string module = info.dli_fname;
    const std::size_t slash = module.rfind('/');
    if (slash == std::string::npos)
        return {};
    return module.substr(0, slash + 1) + "libdbwrapperwrapper.so";
}

// By the base name on the loader's path first, as a host may place its own; then beside the
// module, so that the module needs no LD_LIBRARY_PATH. A failure reports the loader's path.
void LoadByNameOrBesideModule() {
    try {
        s_wrapperLibrary.LoadLibraryW(u"dbwrapperwrapper", 1, false);
    } catch (const CSharedLibraryException&) {
        const std::string beside = WrapperBesideModule();
        if (beside.empty() || access(beside.c_str(), F_OK) != 0)
            throw;
        SWCharString path;
        path << beside.c_str();
        s_wrapperLibrary.LoadLibraryW(path, 1, false);
    }
}

} // namespace

void LoadWrapperLibrary() {
    if (b_wrapperLoaded)
        return;
    try {
        LoadByNameOrBesideModule();
        p_fnCreateDatabase =
            reinterpret_cast<WrapDatabaseFn>(s_wrapperLibrary.GetFunction("CreateDatabase", true));
        p_fnCreateSQLGenerator =
            reinterpret_cast<WrapSQLGeneratorFn>(s_wrapperLibrary.GetFunction("CreateSQLGenerator", true));
        Q_ASSERT(p_fnCreateDatabase && p_fnCreateSQLGenerator);
        b_wrapperLoaded = true;
    } catch (const CSharedLibraryException& e) {
        SWCharString text(u"Error loading database wrapper wrapper DLL. ");
        text << u"[Code: " << e.getCode() << u"] " << e.getMessage();
        Q_ASSERT_MSG(0, text);
        throw CDatabase::Error(text, e.getCode());
    }
}

CDatabase* WrapDatabase(CDatabase* object) {
    if (!object)
        return nullptr;
    if (!b_wrapperLoaded) {
        object->release();
        return nullptr;
    }
    Q_ASSERT(p_fnCreateDatabase);
    if (!p_fnCreateDatabase) {
        // Cannot happen after a completed load, which asked for the function with throwIfMissing;
        // the object is not handed out unwrapped.
        object->release();
        return nullptr;
    }
    return p_fnCreateDatabase(object);
}

CSQLGenerator* WrapSQLGenerator(CSQLGenerator* object) {
    if (!object)
        return nullptr;
    if (!b_wrapperLoaded) {
        object->release();
        return nullptr;
    }
    Q_ASSERT(p_fnCreateSQLGenerator);
    if (!p_fnCreateSQLGenerator) {
        object->release();
        return nullptr;
    }
    return p_fnCreateSQLGenerator(object);
}
