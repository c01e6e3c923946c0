/*
 * Loads libcurl at run time with dlopen instead of linking it. It binds the functions the upload
 * code calls into a CurlLibrary table and runs the global initialisation once. curlLibrary hands
 * out that table, or nullptr with the reason when loading, binding or initialising failed.
 */
#include "analysis/report/CurlLibrary.h"

#include <dlfcn.h>

namespace kv {
namespace {

template <typename Fn> bool bind(void* module, const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(::dlsym(module, name));
    return target != nullptr;
}

struct Loaded {
    CurlLibrary api;
    bool ok = false;
    QString error;
};

Loaded load() {
    Loaded loaded;
    void* module = nullptr;
    // The GnuTLS build is tried first, then the plain library name.
    for (const char* name : {"libcurl-gnutls.so.4", "libcurl.so.4"}) {
        module = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
    }
    if (!module) {
        const char* why = ::dlerror();
        loaded.error = QStringLiteral("libcurl cannot be loaded: ") +
                       (why ? QString::fromLocal8Bit(why) : QStringLiteral("not found"));
        return loaded;
    }
    CurlLibrary& api = loaded.api;
    // The && chain stops at the first missing symbol and leaves later pointers unset; the table is
    // then never handed out.
    const bool all = bind(module, "curl_global_init", api.global_init) &&
                     bind(module, "curl_easy_init", api.easy_init) &&
                     bind(module, "curl_easy_setopt", api.easy_setopt) &&
                     bind(module, "curl_easy_perform", api.easy_perform) &&
                     bind(module, "curl_easy_cleanup", api.easy_cleanup) &&
                     bind(module, "curl_easy_strerror", api.easy_strerror) &&
                     bind(module, "curl_easy_escape", api.easy_escape) &&
                     bind(module, "curl_free", api.free);
    if (!all) {
        loaded.error = QStringLiteral("libcurl lacks an entry point");
        return loaded;
    }
    // The library stays loaded: its global state lives until the end.
    loaded.ok = api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!loaded.ok)
        loaded.error = QStringLiteral("libcurl could not be initialised");
    return loaded;
}

} // namespace

const CurlLibrary* curlLibrary(QString* error) {
    // Thread-safe: the first upload loads it, whatever thread it runs on.
    static const Loaded loaded = load();
    // error is left untouched on success, and may be null.
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace kv
