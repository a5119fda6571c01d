// Linked into a statically linked program only (zandrel_extension_program STANDALONE).
//
// Such a program never loads code. ICU's plugin loader, the only caller (its archive is copied
// with these names for dlopen, dlsym and dlclose: platform/CMakeLists.txt), runs only when
// plugins are configured, and gets a loader that always refuses.

extern "C" {

void* zandrel_static_dlopen(const char*, int) { return nullptr; }
void* zandrel_static_dlsym(void*, const char*) { return nullptr; }
int zandrel_static_dlclose(void*) { return 0; }

}
