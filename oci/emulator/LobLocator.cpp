#include "LobLocator.h"

namespace ociemu {

void LobLocator::Fill(ub2 kind, std::string value, LobOrigin origin) {
    initialized_ = true;
    isNull_ = false;
    kind_ = kind;
    value_ = std::move(value);
    origin_ = std::move(origin);
    streaming = false;
}

void LobLocator::SetNull(ub2 kind) {
    initialized_ = true;
    isNull_ = true;
    kind_ = kind;
    value_.clear();
    origin_ = LobOrigin{};
    streaming = false;
}

} // namespace ociemu
