/*
 * Fills one table of libcurl function pointers, from a library loaded at run time or from the
 * linked symbols, depending on the build. A failed load leaves its reason in error and returns
 * before libcurl is initialised, so a caller must test error before it uses a pointer.
 */
#include "platform/CurlCalls.h"
#ifdef RESTOVO_CURL_AT_RUNTIME
#include <QLibrary>
#endif

namespace {

CurlCalls load()
{
    CurlCalls c;
#ifdef RESTOVO_CURL_AT_RUNTIME
    // Never unloaded: transfers may run until the program ends.
    static QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load()) {
        c.error = QStringLiteral("não foi possível carregar a biblioteca de rede libcurl (%1); reinstale o programa")
                      .arg(library.errorString());
        return c;
    }
    // Casts the address to the slot's own pointer type, which comes from curl.h; false when the
    // symbol is absent.
    auto resolve = [](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
        return slot != nullptr;
    };
    // The chain stops at the first missing symbol, which leaves the later slots null.
    const bool complete = resolve(c.global_init, "curl_global_init") && resolve(c.easy_init, "curl_easy_init")
        && resolve(c.easy_setopt, "curl_easy_setopt") && resolve(c.easy_perform, "curl_easy_perform")
        && resolve(c.easy_getinfo, "curl_easy_getinfo") && resolve(c.easy_strerror, "curl_easy_strerror")
        && resolve(c.easy_cleanup, "curl_easy_cleanup") && resolve(c.easy_reset, "curl_easy_reset")
        && resolve(c.slist_append, "curl_slist_append") && resolve(c.slist_free_all, "curl_slist_free_all");
    if (!complete) {
        c.error = QStringLiteral("a biblioteca de rede libcurl instalada está incompleta (%1); reinstale o programa")
                      .arg(library.fileName());
        return c;
    }
#else
    c.global_init = &curl_global_init;
    c.easy_init = &curl_easy_init;
    c.easy_setopt = &curl_easy_setopt;
    c.easy_perform = &curl_easy_perform;
    c.easy_getinfo = &curl_easy_getinfo;
    c.easy_strerror = &curl_easy_strerror;
    c.easy_cleanup = &curl_easy_cleanup;
    c.easy_reset = &curl_easy_reset;
    c.slist_append = &curl_slist_append;
    c.slist_free_all = &curl_slist_free_all;
#endif
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
}

} // namespace

const CurlCalls &curlCalls()
{
    // C++ runs this initialisation once even when several threads arrive together; the others wait
    // for load to return. A failure is kept as well, with no second attempt.
    static const CurlCalls calls = load();
    return calls;
}
