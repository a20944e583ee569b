// Finds libcurl's shared library and its functions the first time a client needs them.
#include "runtime/http/curl_api.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace velmora {

namespace {

// The library's ABI name: the program is built against this major version's header.
constexpr char kCurlLibrary[] = "libcurl.so.4";

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) throw std::runtime_error(std::string(kCurlLibrary) + ": no function " + name);
}

CurlFunctions Load() {
  // Never closed: handles and global state of the library live until the program ends.
  void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw std::runtime_error(why ? why : kCurlLibrary);
  }
  CurlFunctions f{};
  Resolve(library, "curl_global_init", f.global_init);
  Resolve(library, "curl_easy_init", f.easy_init);
  Resolve(library, "curl_easy_cleanup", f.easy_cleanup);
  Resolve(library, "curl_easy_reset", f.easy_reset);
  Resolve(library, "curl_easy_perform", f.easy_perform);
  Resolve(library, "curl_easy_strerror", f.easy_strerror);
  Resolve(library, "curl_easy_setopt", f.easy_setopt);
  Resolve(library, "curl_easy_getinfo", f.easy_getinfo);
  Resolve(library, "curl_slist_append", f.slist_append);
  Resolve(library, "curl_slist_free_all", f.slist_free_all);
  Resolve(library, "curl_url", f.url);
  Resolve(library, "curl_url_set", f.url_set);
  Resolve(library, "curl_url_get", f.url_get);
  Resolve(library, "curl_url_cleanup", f.url_cleanup);
  Resolve(library, "curl_free", f.free);
  return f;
}

}  // namespace

const CurlFunctions& Curl() {
  static const CurlFunctions functions = Load();
  return functions;
}

}  // namespace velmora
