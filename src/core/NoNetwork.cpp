// The XML parser's network access, which the program never uses: it reads
// only local files and refuses external entities (SAXTestHandler). The parser
// is linked from its static archive, and its calls into the transfer library
// end here, so that library with its TLS, Kerberos and LDAP stacks is not
// loaded at every start. Nothing is fetched: a transfer cannot be made, and a
// stream asked for an address ends at once, empty.
//
// The signatures are the transfer library's C interface: its handles are
// opaque pointers, its result codes ints.

#include <cstddef>

namespace {

// The transfer library's "failed to initialise" and "bad handle" codes.
constexpr int kFailedInit = 2;
constexpr int kBadHandle = 1;

} // namespace

extern "C" {

int curl_global_init(long)
{
    // The parser's start-up needs this to succeed; nothing is set up.
    return 0;
}
void curl_global_cleanup() {}

void* curl_easy_init()
{
    return nullptr;
}
int curl_easy_setopt(void*, int, ...)
{
    return kFailedInit;
}
int curl_easy_getinfo(void*, int, ...)
{
    return kFailedInit;
}
void curl_easy_cleanup(void*) {}

void* curl_multi_init()
{
    return nullptr;
}
int curl_multi_add_handle(void*, void*)
{
    return kBadHandle;
}
int curl_multi_remove_handle(void*, void*)
{
    return kBadHandle;
}
int curl_multi_cleanup(void*)
{
    return kBadHandle;
}
int curl_multi_perform(void*, int* running)
{
    if (running)
        *running = 0;
    return kBadHandle;
}
void* curl_multi_info_read(void*, int* queued)
{
    if (queued)
        *queued = 0;
    return nullptr;
}
int curl_multi_fdset(void*, void*, void*, void*, int* most)
{
    if (most)
        *most = -1;
    return kBadHandle;
}
int curl_multi_timeout(void*, long* timeout)
{
    if (timeout)
        *timeout = -1;
    return kBadHandle;
}

void* curl_slist_append(void*, const char*)
{
    return nullptr;
}
void curl_slist_free_all(void*) {}

} // extern "C"
