// Assertions report programming errors and never stop execution. A site asks ShouldAssert()
// first and then calls SAssert with the condition's text (and a message when it has one).
// Reports are on by default; the default handler writes one line to standard error. A host may
// install its own handler (tests capture the reports) or turn reports off. The settings are
// shared by the host and every module in the process.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SWCharString.h"

QUILLON400_API bool ShouldAssert();
QUILLON400_API void SAssert(const char* file, int line, const char* condition);
QUILLON400_API void SAssert(const char* file, int line, const char* condition, const SWCharString& message);
QUILLON400_API void SAssert(const char* file, int line, const char* condition, const char* message);

// message is null when the site gave none; texts are UTF-8.
using SAssertHandler = void (*)(const char* file, int line, const char* condition, const char* message,
                                void* context);

QUILLON400_API void SetAssertEnabled(bool on);
// A null handler restores the default (one line to standard error).
QUILLON400_API void SetAssertHandler(SAssertHandler handler, void* context);

// Reports cond's own text when cond is false.
#define Q_ASSERT(cond)                                                                                       \
    do {                                                                                                     \
        if (!(cond) && ShouldAssert())                                                                       \
            SAssert(__FILE__, __LINE__, #cond);                                                              \
    } while (0)

#define Q_ASSERT_MSG(cond, message)                                                                          \
    do {                                                                                                     \
        if (!(cond) && ShouldAssert())                                                                       \
            SAssert(__FILE__, __LINE__, #cond, (message));                                                   \
    } while (0)
