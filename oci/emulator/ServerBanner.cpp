#include "ServerBanner.h"

#include <sqlite3.h>

#include <mutex>

namespace ociemu {
namespace {

struct Banner {
    std::mutex mutex;
    bool custom = false;
    std::string text;
};

Banner& TheBanner() {
    static Banner* banner = new Banner;
    return *banner;
}

} // namespace

std::string ServerBanner() {
    Banner& b = TheBanner();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.custom)
        return b.text;
    return std::string("OCI Emulator 1.0 - SQLite ") + sqlite3_libversion();
}

void SetServerBanner(const char* banner) {
    Banner& b = TheBanner();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.custom = banner != nullptr;
    b.text = banner ? banner : "";
}

} // namespace ociemu
