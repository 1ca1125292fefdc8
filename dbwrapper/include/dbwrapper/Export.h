// Visibility of the access layer's interface types: they keep default visibility so that a host
// that loads a back-end with dlopen shares their type identity (and catches the error family).
#pragma once

#define DBWRAPPER_API __attribute__((visibility("default")))
