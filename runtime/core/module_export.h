#pragma once

// The entries a module library exports by name (`extern "C"`, visible). The
// library's version script must list each of them as well (the EXPORTS of
// the CMake function halvorin_module).
#define HV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
