#pragma once
#include <QString>
#include <curl/curl.h>

// The libcurl entry points this program calls. Where RESTOVO_CURL_AT_RUNTIME
// is set (Linux), the library is loaded at the first transfer rather than
// at start-up: it and the libraries it pulls in cost a console tool that
// never downloads most of its start time and memory.
struct CurlCalls {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    // Why the library could not be used, in words for the user; empty when it can.
    QString error;
};

// Loaded and initialised once, on first use, from any thread.
const CurlCalls &curlCalls();
