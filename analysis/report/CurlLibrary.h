#pragma once

#include <QString>

#include <curl/curl.h>

namespace kv {

// libcurl, loaded when the first report is sent rather than at start: the
// program (and `korvalin --report`) starts without the library and the
// thirty it brings along.
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_escape) easy_escape = nullptr;
    decltype(&curl_free) free = nullptr;
};

// The system's libcurl (the GnuTLS build Debian ships, else the default
// one), loaded and initialised once per process; null, with *error telling
// why, when it cannot be loaded.
const CurlLibrary* curlLibrary(QString* error = nullptr);

} // namespace kv
