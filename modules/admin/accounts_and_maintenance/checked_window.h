#pragma once

#include "modules/kit/single_window.h"

namespace hv::admin {

using kit::创建窗口;

}  // namespace hv::admin
