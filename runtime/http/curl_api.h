// libcurl's types and constants, and the handful of its functions the HTTP client calls, loaded
// from the shared library when the first client is made instead of when the program starts (most
// starts fetch nothing). The functions are forwarders in namespace velmora named as libcurl's, so
// the client's calls read as libcurl's own.
#pragma once

// The library's own declarations are renamed away: a call in namespace velmora whose arguments
// are libcurl's structs or enums would otherwise also find them by argument-dependent lookup,
// and be ambiguous or name a function the program does not link.
#define curl_global_init velmora_unlinked_curl_global_init
#define curl_easy_init velmora_unlinked_curl_easy_init
#define curl_easy_cleanup velmora_unlinked_curl_easy_cleanup
#define curl_easy_reset velmora_unlinked_curl_easy_reset
#define curl_easy_perform velmora_unlinked_curl_easy_perform
#define curl_easy_strerror velmora_unlinked_curl_easy_strerror
#define curl_slist_append velmora_unlinked_curl_slist_append
#define curl_slist_free_all velmora_unlinked_curl_slist_free_all
#define curl_url velmora_unlinked_curl_url
#define curl_url_set velmora_unlinked_curl_url_set
#define curl_url_get velmora_unlinked_curl_url_get
#define curl_url_cleanup velmora_unlinked_curl_url_cleanup
#define curl_free velmora_unlinked_curl_free
#include <curl/curl.h>
#undef curl_global_init
#undef curl_easy_init
#undef curl_easy_cleanup
#undef curl_easy_reset
#undef curl_easy_perform
#undef curl_easy_strerror
#undef curl_slist_append
#undef curl_slist_free_all
#undef curl_url
#undef curl_url_set
#undef curl_url_get
#undef curl_url_cleanup
#undef curl_free
// Only there to insist on three arguments; the forwarders below take exactly three.
#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace velmora {

// The library's entry points, resolved once.
struct CurlFunctions {
  decltype(&velmora_unlinked_curl_global_init) global_init;
  decltype(&velmora_unlinked_curl_easy_init) easy_init;
  decltype(&velmora_unlinked_curl_easy_cleanup) easy_cleanup;
  decltype(&velmora_unlinked_curl_easy_reset) easy_reset;
  decltype(&velmora_unlinked_curl_easy_perform) easy_perform;
  decltype(&velmora_unlinked_curl_easy_strerror) easy_strerror;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  decltype(&velmora_unlinked_curl_slist_append) slist_append;
  decltype(&velmora_unlinked_curl_slist_free_all) slist_free_all;
  decltype(&velmora_unlinked_curl_url) url;
  decltype(&velmora_unlinked_curl_url_set) url_set;
  decltype(&velmora_unlinked_curl_url_get) url_get;
  decltype(&velmora_unlinked_curl_url_cleanup) url_cleanup;
  decltype(&velmora_unlinked_curl_free) free;
};

// Loads libcurl on the first call; throws std::runtime_error saying what is missing when the
// library or one of its functions cannot be found (and tries again on the next call).
const CurlFunctions& Curl();

inline CURLcode curl_global_init(long flags) { return Curl().global_init(flags); }
inline CURL* curl_easy_init() { return Curl().easy_init(); }
inline void curl_easy_cleanup(CURL* handle) { Curl().easy_cleanup(handle); }
inline void curl_easy_reset(CURL* handle) { Curl().easy_reset(handle); }
inline CURLcode curl_easy_perform(CURL* handle) { return Curl().easy_perform(handle); }
inline const char* curl_easy_strerror(CURLcode code) { return Curl().easy_strerror(code); }
template <typename Value>
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, Value value) {
  return Curl().easy_setopt(handle, option, value);
}
template <typename Target>
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, Target* target) {
  return Curl().easy_getinfo(handle, info, target);
}
inline curl_slist* curl_slist_append(curl_slist* list, const char* line) {
  return Curl().slist_append(list, line);
}
inline void curl_slist_free_all(curl_slist* list) { Curl().slist_free_all(list); }
inline CURLU* curl_url() { return Curl().url(); }
inline CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
  return Curl().url_set(url, part, content, flags);
}
inline CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
  return Curl().url_get(url, part, content, flags);
}
inline void curl_url_cleanup(CURLU* url) { Curl().url_cleanup(url); }
inline void curl_free(void* pointer) { Curl().free(pointer); }

}  // namespace velmora
