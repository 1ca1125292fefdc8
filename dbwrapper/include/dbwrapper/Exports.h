// The six C functions that every back-end module exports, as a host looks them up with dlsym.
#pragma once

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

extern "C" {
using InitializeDBEnvironmentFn = CDatabase::Error* (*)(bool loadWrapper);
using TerminateDBEnvironmentFn = bool (*)();
using CreateDatabaseFn = CDatabase* (*)();
using CreateDatabaseWrapperFn = CDatabase* (*)();
using CreateSQLGeneratorFn = CSQLGenerator* (*)();
using CreateSQLGeneratorWrapperFn = CSQLGenerator* (*)();
}

// What a wrapping library exports under the names "CreateDatabase" and "CreateSQLGenerator":
// each takes an object with its one reference and returns the object to hand to the host.
extern "C" {
using WrapDatabaseFn = CDatabase* (*)(CDatabase* database);
using WrapSQLGeneratorFn = CSQLGenerator* (*)(CSQLGenerator* generator);
}
