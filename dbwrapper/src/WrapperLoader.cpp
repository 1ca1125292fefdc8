#include "WrapperLoader.h"

#include "dbwrapper/Exports.h"

#include "Quillon400/Assert.h"
#include "Quillon400/CSharedLibrary.h"

// Written only by LoadWrapperLibrary (inside InitializeDBEnvironment), read by the factories.
static bool b_wrapperLoaded = false;
static WrapDatabaseFn p_fnCreateDatabase = nullptr;
static WrapSQLGeneratorFn p_fnCreateSQLGenerator = nullptr;
static CSharedLibrary s_wrapperLibrary;

void LoadWrapperLibrary() {
    if (b_wrapperLoaded)
        return;
    try {
        s_wrapperLibrary.LoadLibraryW(u"dbwrapperwrapper", 1, false);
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
