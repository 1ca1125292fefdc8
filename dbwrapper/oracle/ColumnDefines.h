// The define table of result columns: from a column's describe (Oracle type, size, precision,
// scale) to the buffer that the client fills for it at each fetch. Every kind of column the
// module reads has its row here; a kind without a row is unsupported.
#pragma once

#include <oci.h>

#include <cstdint>

struct DescribedColumn {
    ub2 dataType = 0;
    ub2 dataSize = 0;
    sb2 precision = 0; // read for SQLT_NUM only
    sb1 scale = 0;     // read for SQLT_NUM only
};

struct ColumnDefine {
    bool supported = false;
    bool lob = false;             // defined as a LOB locator, without a data area
    std::uint16_t bufferType = 0; // OCI external type of the buffer (or the LOB type)
    std::uint32_t bufferSize = 0; // bytes of the data area
};

// Whether precision and scale take part in the define of a column of this Oracle type.
bool DefineDependsOnPrecision(ub2 dataType);

ColumnDefine DefineForColumn(const DescribedColumn& column);
