#pragma once

// The entries that cross a module library's boundary, with their C types:
// integers and booleans are 32-bit values, texts zero-terminated GB18030
// (runtime/text/gb18030.h).

#include <cstdint>

namespace hv {

inline constexpr const char* kUnifiedCallEntry = "外部接口_统一调用接口";
inline constexpr const char* kMoveWindowEntry = "外部接口_统一移动窗口";
inline constexpr const char* kVersionInfoEntry = "系统接口_取版本信息";
inline constexpr const char* kInterfaceInfoEntry = "系统接口_取接口信息";
inline constexpr const char* kSignInEntry = "外部接口_用户登录";

extern "C" {
// (参数_数据库句柄, 参数_依赖窗口句柄, 参数_当前用户, 参数_窗口是否嵌入) → whether the window
// opened
using UnifiedCallEntry = std::int32_t (*)(std::int32_t, std::int32_t, const char*, std::int32_t);
using MoveWindowEntry = void (*)(std::int32_t, std::int32_t);
using TextEntry = const char* (*)();
// (record-set handle of "select * from 用户管理", 0, "", "") → the signed-in user name or ""
using SignInEntry = const char* (*)(std::int32_t, std::int32_t, const char*, const char*);
}

}  // namespace hv
