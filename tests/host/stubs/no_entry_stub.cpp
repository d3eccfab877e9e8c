// A library that is no module: it lacks the module entry.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT int not_a_module() {
    return 1;
}
