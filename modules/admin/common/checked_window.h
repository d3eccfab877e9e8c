#pragma once

#include "modules/common/single_window.h"

namespace hv::admin {

using common::创建窗口;

}  // namespace hv::admin
