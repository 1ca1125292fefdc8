// Symbol visibility of the runtime-support library: everything a host or a module uses across
// the library boundary is marked, so that the library can be built with hidden visibility.
#pragma once

#define QUILLON400_API __attribute__((visibility("default")))
