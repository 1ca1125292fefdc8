// OCIEnvCreate, OCIErrorGet, OCIHandleAlloc/Free, OCIDescriptorAlloc/Free.
#include "Exports.h"

#include "../CallLog.h"
#include "../Describe.h"
#include "../Environment.h"
#include "../LobLocator.h"
#include "../Session.h"
#include "../Statement.h"

#include <cstring>

using namespace ociemu;

namespace {

ErrorSink* SinkOf(const void* handle, ub4 type) {
    if (type == OCI_HTYPE_ERROR)
        return Lookup<ErrorHandle>(handle);
    if (type == OCI_HTYPE_ENV)
        return Lookup<Environment>(handle);
    return nullptr;
}

} // namespace

sword OCIEnvCreate(OCIEnv** envp, ub4 mode, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                   void (*)(void*, void*), size_t xtramem_sz, void** usrmempp) {
    ApiCall call("OCIEnvCreate");
    return call.Shielded([&]() -> sword {
        call.Arg("mode", mode).Arg("xtramem_sz", static_cast<long long>(xtramem_sz));
        if (envp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        auto* env = new Environment(mode);
        *envp = reinterpret_cast<OCIEnv*>(static_cast<Handle*>(env));
        if (usrmempp)
            *usrmempp = nullptr;
        if (call.Injected(env))
            return call.Result();
        return call.Done(OCI_SUCCESS);
    });
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
    ApiCall call("OCIErrorGet");
    return call.Shielded([&]() -> sword {
        call.Arg("recordno", recordno).Arg("bufsiz", bufsiz).Arg("type", type);
        ErrorSink* sink = SinkOf(hndlp, type);
        if (sink == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(sink))
            return call.Result();
        if (recordno != 1 || !sink->HasError())
            return call.Done(OCI_NO_DATA);
        const OraError& error = sink->Error();
        if (errcodep)
            *errcodep = error.code;
        if (bufp != nullptr && bufsiz > 0) {
            std::size_t n = std::min<std::size_t>(error.text.size(), bufsiz - 1);
            std::memcpy(bufp, error.text.data(), n);
            bufp[n] = '\0';
        }
        return call.Done(OCI_SUCCESS);
    });
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void** usrmempp) {
    ApiCall call("OCIHandleAlloc");
    return call.Shielded([&]() -> sword {
        call.Arg("type", type).Arg("xtramem_sz", static_cast<long long>(xtramem_sz));
        Environment* env = Lookup<Environment>(parenth);
        if (env == nullptr || hndlpp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(env))
            return call.Result();
        Handle* handle = nullptr;
        if (type == OCI_HTYPE_ERROR)
            handle = new ErrorHandle(env);
        else if (type == OCI_HTYPE_STMT)
            handle = new Statement(env);
        else
            return call.Done(OCI_INVALID_HANDLE);
        env->Adopt(handle);
        *hndlpp = handle;
        if (usrmempp)
            *usrmempp = nullptr;
        return call.Done(OCI_SUCCESS);
    });
}

sword OCIHandleFree(void* hndlp, ub4 type) {
    ApiCall call("OCIHandleFree");
    return call.Shielded([&]() -> sword {
        call.Arg("type", type);
        Handle* handle = nullptr;
        switch (type) {
        case OCI_HTYPE_ENV:
            handle = Lookup<Environment>(hndlp);
            break;
        case OCI_HTYPE_ERROR:
            handle = Lookup<ErrorHandle>(hndlp);
            break;
        case OCI_HTYPE_STMT:
            handle = Lookup<Statement>(hndlp);
            break;
        case OCI_HTYPE_SVCCTX:
            handle = Lookup<Session>(hndlp);
            break;
        default:
            break;
        }
        if (handle == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        // An environment keeps its own errors; every other handle's go to its environment.
        ErrorSink* sink = type == OCI_HTYPE_ENV ? static_cast<Environment*>(handle) : handle->Env();
        if (call.Injected(sink))
            return call.Result();
        if (type == OCI_HTYPE_ENV)
            delete handle;
        else
            FreeChild(handle);
        return call.Done(OCI_SUCCESS);
    });
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz, void** usrmempp) {
    ApiCall call("OCIDescriptorAlloc");
    return call.Shielded([&]() -> sword {
        call.Arg("type", type).Arg("xtramem_sz", static_cast<long long>(xtramem_sz));
        Environment* env = Lookup<Environment>(parenth);
        if (env == nullptr || descpp == nullptr || type != OCI_DTYPE_LOB)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(env))
            return call.Result();
        auto* locator = new LobLocator(env);
        env->Adopt(locator);
        *descpp = static_cast<Handle*>(locator);
        if (usrmempp)
            *usrmempp = nullptr;
        return call.Done(OCI_SUCCESS);
    });
}

sword OCIDescriptorFree(void* descp, ub4 type) {
    ApiCall call("OCIDescriptorFree");
    return call.Shielded([&]() -> sword {
        call.Arg("type", type);
        if (type == OCI_DTYPE_LOB) {
            LobLocator* locator = Lookup<LobLocator>(descp);
            if (locator == nullptr)
                return call.Done(OCI_INVALID_HANDLE);
            if (call.Injected(locator->Env()))
                return call.Result();
            FreeChild(locator);
            return call.Done(OCI_SUCCESS);
        }
        if (type == OCI_DTYPE_PARAM) {
            ParamDescriptor* param = Lookup<ParamDescriptor>(descp);
            if (param == nullptr)
                return call.Done(OCI_INVALID_HANDLE);
            if (call.Injected(param->Env()))
                return call.Result();
            param->Owner()->ForgetParam(param);
            delete param;
            return call.Done(OCI_SUCCESS);
        }
        return call.Done(OCI_INVALID_HANDLE);
    });
}
