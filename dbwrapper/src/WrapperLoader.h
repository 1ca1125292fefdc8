// The optional wrapping library "dbwrapperwrapper": loaded at most once per process when a host
// asks for it, after which the wrapping factories pass each new object through its functions.
// The state is written only by InitializeDBEnvironment, before other threads use the module.
#pragma once

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

// Throws CDatabase::Error with the loader's code when the library or one of its functions is missing.
void LoadWrapperLibrary();
// Hands object, with its one reference, to the wrapping library and answers what it returns;
// releases the object and answers null when wrapping is not loaded.
CDatabase* WrapDatabase(CDatabase* object);
CSQLGenerator* WrapSQLGenerator(CSQLGenerator* object);
