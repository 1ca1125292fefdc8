// OCIStmtPrepare/Execute/Fetch, OCIDefineByPos, OCIBindByName, OCIAttrGet/Set, OCIParamGet.
#include "Exports.h"

#include "../CallLog.h"
#include "../Describe.h"
#include "../Session.h"
#include "../Statement.h"

#include <cstring>
#include <string>

using namespace ociemu;

namespace {

template <class T> void Put(void* out, ub4* sizep, T value) {
    std::memcpy(out, &value, sizeof value);
    if (sizep)
        *sizep = sizeof value;
}

sword ParamAttribute(ParamDescriptor* param, ErrorHandle* err, ub4 attribute, void* value, ub4* sizep) {
    const ColumnInfo& info = param->Info();
    switch (attribute) {
    case OCI_ATTR_DATA_SIZE:
        Put<ub2>(value, sizep, info.type.dataSize);
        return OCI_SUCCESS;
    case OCI_ATTR_DATA_TYPE:
        Put<ub2>(value, sizep, info.type.dataType);
        return OCI_SUCCESS;
    case OCI_ATTR_PRECISION:
        Put<sb2>(value, sizep, info.type.precision);
        return OCI_SUCCESS;
    case OCI_ATTR_SCALE:
        Put<sb1>(value, sizep, info.type.scale);
        return OCI_SUCCESS;
    case OCI_ATTR_IS_NULL:
        Put<ub1>(value, sizep, info.type.nullable ? 1 : 0);
        return OCI_SUCCESS;
    case OCI_ATTR_CHAR_SIZE:
        Put<ub2>(value, sizep, info.type.charSize);
        return OCI_SUCCESS;
    case OCI_ATTR_NAME: {
        // The text belongs to the descriptor; it is not zero-terminated for the caller's sake.
        const OraText* name = reinterpret_cast<const OraText*>(info.name.data());
        std::memcpy(value, &name, sizeof name);
        if (sizep)
            *sizep = static_cast<ub4>(info.name.size());
        return OCI_SUCCESS;
    }
    default:
        err->Set(Ora(24315));
        return OCI_ERROR;
    }
}

} // namespace

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
    ApiCall call("OCIAttrGet");
    return call.Shielded([&]() -> sword {
        call.Arg("trghndltyp", trghndltyp).Arg("attrtype", attrtype);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (err == nullptr || attributep == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (trghndltyp == OCI_HTYPE_STMT) {
            Statement* stmt = Lookup<Statement>(trgthndlp);
            if (stmt == nullptr)
                return call.Done(OCI_INVALID_HANDLE);
            if (call.Injected(err))
                return call.Result();
            err->Clear();
            return call.Done(stmt->GetAttribute(err, attrtype, attributep, sizep));
        }
        if (trghndltyp == OCI_DTYPE_PARAM || trghndltyp == OCI_HTYPE_DESCRIBE) {
            ParamDescriptor* param = Lookup<ParamDescriptor>(trgthndlp);
            if (param == nullptr)
                return call.Done(OCI_INVALID_HANDLE);
            if (call.Injected(err))
                return call.Result();
            err->Clear();
            return call.Done(ParamAttribute(param, err, attrtype, attributep, sizep));
        }
        // A handle of another kind that exists: its attributes are not ones the emulator has.
        if (!IsLiveHandle(trgthndlp, trghndltyp))
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Set(Ora(24315));
        return call.Done(OCI_ERROR);
    });
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
    ApiCall call("OCIAttrSet");
    return call.Shielded([&]() -> sword {
        call.Arg("trghndltyp", trghndltyp).Arg("size", size).Arg("attrtype", attrtype);
        if (attrtype == OCI_ATTR_PREFETCH_ROWS && attributep != nullptr) {
            ub4 value = 0;
            std::memcpy(&value, attributep, sizeof value);
            call.Arg("value", value);
        }
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (err == nullptr || attributep == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (trghndltyp == OCI_HTYPE_STMT) {
            Statement* stmt = Lookup<Statement>(trgthndlp);
            if (stmt == nullptr)
                return call.Done(OCI_INVALID_HANDLE);
            if (call.Injected(err))
                return call.Result();
            err->Clear();
            return call.Done(stmt->SetAttribute(err, attrtype, attributep, size));
        }
        // A handle of another kind that exists: its attributes are not ones the emulator has.
        if (!IsLiveHandle(trgthndlp, trghndltyp))
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Set(Ora(24315));
        return call.Done(OCI_ERROR);
    });
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
    ApiCall call("OCIParamGet");
    return call.Shielded([&]() -> sword {
        call.Arg("htype", htype).Arg("pos", pos);
        Statement* stmt = htype == OCI_HTYPE_STMT ? Lookup<Statement>(hndlp) : nullptr;
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (stmt == nullptr || err == nullptr || parmdpp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        return call.Done(stmt->GetParam(err, pos, parmdpp));
    });
}

sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4 language,
                     ub4 mode) {
    ApiCall call("OCIStmtPrepare");
    return call.Shielded([&]() -> sword {
        call.Arg("stmt_len", stmt_len).Arg("language", language).Arg("mode", mode);
        Statement* statement = Lookup<Statement>(stmtp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (statement == nullptr || err == nullptr || (stmt == nullptr && stmt_len > 0))
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        std::string text = stmt ? std::string(reinterpret_cast<const char*>(stmt), stmt_len) : std::string();
        return call.Done(statement->Prepare(err, std::move(text)));
    });
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot*, OCISnapshot*, ub4 mode) {
    ApiCall call("OCIStmtExecute");
    return call.Shielded([&]() -> sword {
        call.Arg("iters", iters).Arg("rowoff", rowoff).Arg("mode", mode);
        Session* session = Lookup<Session>(svchp);
        Statement* statement = Lookup<Statement>(stmtp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (session == nullptr || statement == nullptr || err == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        if (Session* earlier = statement->AttachedSession(); earlier != nullptr && earlier != session) {
            std::lock_guard<SpinLock> lock(earlier->Mutex());
            statement->ForgetSession();
            earlier->Detach(statement);
        }
        std::lock_guard<SpinLock> lock(session->Mutex());
        if (!session->CheckConnected(err))
            return call.Done(OCI_ERROR);
        return call.Done(statement->Execute(session, err, iters, rowoff, mode));
    });
}

sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4 mode) {
    ApiCall call("OCIStmtFetch");
    return call.Shielded([&]() -> sword {
        call.Arg("nrows", nrows).Arg("orientation", orientation).Arg("mode", mode);
        Statement* statement = Lookup<Statement>(stmtp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (statement == nullptr || err == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        Session* session = statement->AttachedSession();
        if (session == nullptr)
            return call.Done(statement->Fetch(err, nrows, orientation));
        std::lock_guard<SpinLock> lock(session->Mutex());
        if (!session->CheckConnected(err))
            return call.Done(OCI_ERROR);
        return call.Done(statement->Fetch(err, nrows, orientation));
    });
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* valuep,
                     sb4 value_sz, ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4 mode) {
    ApiCall call("OCIDefineByPos");
    return call.Shielded([&]() -> sword {
        call.Arg("position", position).Arg("value_sz", value_sz).Arg("dty", dty).Arg("mode", mode);
        Statement* statement = Lookup<Statement>(stmtp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (statement == nullptr || err == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        HostBuffer buffer{valuep, value_sz, dty, indp, rlenp, rcodep};
        return call.Done(statement->Define(err, position, buffer, defnp));
    });
}

sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder,
                    sb4 placeh_len, void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep,
                    ub4 maxarr_len, ub4* curelep, ub4 mode) {
    ApiCall call("OCIBindByName");
    return call.Shielded([&]() -> sword {
        call.Report(Lookup<ErrorHandle>(errhp));
        std::string name;
        if (placeholder != nullptr)
            name.assign(reinterpret_cast<const char*>(placeholder),
                        placeh_len >= 0 ? static_cast<std::size_t>(placeh_len)
                                        : std::strlen(reinterpret_cast<const char*>(placeholder)));
        call.Arg("placeh_len", placeh_len)
            .Arg("value_sz", value_sz)
            .Arg("dty", dty)
            .Arg("maxarr_len", maxarr_len)
            .Arg("mode", mode)
            .Text("placeholder", name);
        (void)curelep;
        Statement* statement = Lookup<Statement>(stmtp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (statement == nullptr || err == nullptr || placeholder == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        HostBuffer buffer{valuep, value_sz, dty, indp, alenp, rcodep};
        return call.Done(statement->Bind(err, name, buffer, bindp));
    });
}
