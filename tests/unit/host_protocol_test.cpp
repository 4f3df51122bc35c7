// The host protocol's names for the kernel objects that the add-on, its
// other copies and the host share.
#include "hostlink/protocol.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KernelObjectNames, CarryTheHandleUnsigned) {
    EXPECT_EQ(MutexName("filetool", 788), "Morvane_ToolBar_Application_filetool_788");
    EXPECT_EQ(MutexName("tool.new", 1), "Morvane_ToolBar_Application_tool.new_1");
    EXPECT_EQ(MapName(788), "Morvane_Map_788");
    EXPECT_EQ(MapName(0), "Morvane_Map_0");
    EXPECT_EQ(MapName(0x80000000u), "Morvane_Map_2147483648");
    EXPECT_EQ(MapName(0xFFFFFFFFu), "Morvane_Map_4294967295");
}

TEST(KernelObjectNames, HandleNumberKeepsTheLow32Bits) {
    EXPECT_EQ(HandleNumber(788), 788u);
    EXPECT_EQ(HandleNumber(0x80000010u), 2147483664u);
    if constexpr (sizeof(std::uintptr_t) == 8) {
        // 64-bit Windows sign-extends 32-bit handles.
        EXPECT_EQ(HandleNumber(static_cast<std::uintptr_t>(0xFFFFFFFF80000010ull)), 2147483664u);
    }
}

} // namespace
