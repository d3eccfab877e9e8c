#pragma once

// Everything is hidden by default; the runtime layers mark their public API.
#define HV_API __attribute__((visibility("default")))
