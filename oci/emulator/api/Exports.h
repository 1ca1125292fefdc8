// Included first by the files that define the exported functions: their declarations get default
// visibility, everything else of the library stays hidden.
#pragma once

#pragma GCC visibility push(default)
#include "oci.h"
#include "ociemu.h"
#pragma GCC visibility pop
