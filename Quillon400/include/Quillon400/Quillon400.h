// The runtime-support library as a whole.
#pragma once

#include "Quillon400/Assert.h"
#include "Quillon400/CRefCount.h"
#include "Quillon400/CSharedLibrary.h"
#include "Quillon400/MBCSCodesetConverter.h"
#include "Quillon400/SAnsiString.h"
#include "Quillon400/SDateTime.h"
#include "Quillon400/SIArray.h"
#include "Quillon400/SSimpleBuffer.h"
#include "Quillon400/SStringHelper.h"
#include "Quillon400/SWCharString.h"
#include "Quillon400/StringConv.h"
#include "Quillon400/Trace.h"
