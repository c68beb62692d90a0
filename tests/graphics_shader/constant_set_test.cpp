// Shader-constant sets: the used-range lists, and which slot's value reaches the device when several
// writers share registers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/shader/shader_constant_set.h"

namespace vorna {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Each range as a pair of first register and end, with the end one past the last register. For
// example, 4 registers from 4 give {4, 8}.
Ranges ToPairs(const SHADERCONSTANTRANGES& list) {
    Ranges pairs;
    for (int i = 0; i < list.count; ++i) pairs.emplace_back(list.ranges[i].first, list.ranges[i].end);
    return pairs;
}

// add 1 adds registers first to first + count - 1 to the list, and add 0 removes them.
struct RangeStep {
    int add;
    int first;
    int count;
};

struct RangeCase {
    const char* name;
    std::vector<RangeStep> steps;
    Ranges expected;
};

// In each case, steps applied in order to an empty list leave the listed ranges. For example, "a
// hole splits" adds 4..11, then removes 6, which leaves {4, 6} and {7, 12}.
TEST(ShaderConstantRanges, AddAndRemoveKeepTheListSortedDisjointAndMerged) {
    const RangeCase cases[] = {
        {"touching ranges merge", {{1, 4, 4}, {1, 8, 4}}, {{4, 12}}},
        {"a hole splits", {{1, 4, 4}, {1, 8, 4}, {0, 6, 1}}, {{4, 6}, {7, 12}}},
        {"a range before the first goes first", {{1, 10, 2}, {1, 2, 3}}, {{2, 5}, {10, 12}}},
        {"touching the end of the one before extends it",
         {{1, 0, 2}, {1, 20, 2}, {1, 2, 3}},
         {{0, 5}, {20, 22}}},
        {"one range swallows several", {{1, 0, 2}, {1, 4, 2}, {1, 8, 2}, {1, 1, 8}}, {{0, 10}}},
        {"removing the front cuts it back", {{1, 4, 8}, {0, 2, 4}}, {{6, 12}}},
        {"removing the back keeps the front", {{1, 4, 8}, {0, 10, 4}}, {{4, 10}}},
        {"removing across ranges drops the inner ones",
         {{1, 0, 2}, {1, 4, 2}, {1, 8, 2}, {0, 1, 8}},
         {{0, 1}, {9, 10}}},
        {"a count of 0 does nothing", {{1, 4, 0}, {1, 6, 2}, {0, 6, 0}}, {{6, 8}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh, zeroed list for each case, so the cases do not depend on each other.
        SHADERCONSTANTRANGES list{};
        for (const RangeStep& step : c.steps)
            UpdateUsedConstantRanges(&list, step.add, step.first, step.count);
        EXPECT_EQ(ToPairs(list), c.expected);
    }
}

// Single registers at 0, 2, 4 and so on never touch, so the list must hold
// kMaxShaderConstantRegisters / 2 separate ranges at once. A range over every register then merges
// them all into one.
TEST(ShaderConstantRanges, EveryOtherRegisterFitsTheList) {
    SHADERCONSTANTRANGES list{};
    for (int reg = 0; reg < kMaxShaderConstantRegisters; reg += 2) UpdateUsedConstantRanges(&list, 1, reg, 1);
    EXPECT_EQ(list.count, kMaxShaderConstantRegisters / 2);
    UpdateUsedConstantRanges(&list, 1, 0, kMaxShaderConstantRegisters);
    EXPECT_EQ(ToPairs(list), (Ranges{{0, kMaxShaderConstantRegisters}}));
}

// A reset set for each test. Set writes one register, and Sent reads back what the set records as
// sent to the device.
class ShaderConstantSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_ = std::make_unique<SHADERCONSTANTSET>();
        ResetShaderConstantSets(set_.get());
    }

    // One register of the given kind, with all four components equal to value, written by the
    // given slot.
    void Set(int slot, int reg, float value, int kind = SHADERCONST_VERTEX_FLOAT) {
        const float values[4] = {value, value, value, value};
        ASSERT_EQ(SetShaderConstants(set_.get(), kind, slot, reg, values, 1, 1), 0);
    }

    // What the device was last sent for the register (the set keeps it beside each send).
    float Sent(int reg, int kind = SHADERCONST_VERTEX_FLOAT) const {
        float value = 0;
        // Only the first 4 bytes of the register are read, which is enough because Set writes the
        // same value to every component.
        std::memcpy(&value, set_->uploaded[kind][reg], sizeof(value));
        return value;
    }

    std::unique_ptr<SHADERCONSTANTSET> set_;
};

// Register count and bytes per register for kinds 0..5, the same in every slot. The two 4-byte
// kinds hold one 32-bit flag per register.
TEST_F(ShaderConstantSetTest, ResetGivesEachKindItsShape) {
    const int registers[kShaderConstantKinds] = {256, 16, 16, 224, 16, 16};
    const int bytes[kShaderConstantKinds] = {16, 16, 4, 16, 16, 4};
    for (int kind = 0; kind < kShaderConstantKinds; ++kind) {
        for (int slot = 0; slot < kShaderConstantSlots; ++slot) {
            EXPECT_EQ(set_->slots[kind][slot].registerCount, registers[kind]);
            EXPECT_EQ(set_->slots[kind][slot].registerSize, bytes[kind]);
        }
    }
}

// Mask 3 makes slots 0 and 1 active. Slot 1 wrote first, yet slot 0's later value is not sent.
// Once slot 1 gives the register up, slot 0's value is sent and slot 0 becomes the owner.
TEST_F(ShaderConstantSetTest, TheHigherSlotKeepsTheRegisterUntilItGivesItUp) {
    SelectShaderConstantSlots(set_.get(), 3);
    Set(1, 5, 10.0f);
    Set(0, 5, 20.0f);
    EXPECT_EQ(Sent(5), 10.0f);
    EXPECT_EQ(set_->owner[SHADERCONST_VERTEX_FLOAT][5], 1);
    ASSERT_EQ(UnsetShaderConstants(set_.get(), SHADERCONST_VERTEX_FLOAT, 1, 5, 1), 0);
    EXPECT_EQ(Sent(5), 20.0f);
    EXPECT_EQ(set_->owner[SHADERCONST_VERTEX_FLOAT][5], 0);
}

// Narrowing the mask from 3 to 1 drops slot 1. Registers slot 0 also wrote get slot 0's value
// back. Registers only slot 1 wrote lose their owner, and what was last sent stays.
TEST_F(ShaderConstantSetTest, DroppingASlotLeavesTheRegistersOnlyItUsedAsSent) {
    SelectShaderConstantSlots(set_.get(), 3);
    Set(0, 2, 1.0f);
    Set(1, 2, 2.0f);
    Set(1, 7, 3.0f);
    SelectShaderConstantSlots(set_.get(), 1);
    // Register 2 goes back to slot 0's value; register 7 has no owner and keeps slot 1's.
    EXPECT_EQ(Sent(2), 1.0f);
    EXPECT_EQ(Sent(7), 3.0f);
    EXPECT_EQ(set_->owner[SHADERCONST_VERTEX_FLOAT][7], kNoConstantOwner);
}

// With mask 1, slot 3's writes are stored but not sent, and register 4 still holds its reset value
// of 0. Mask 9 adds slot 3, whose stored values are then sent over slot 0's.
TEST_F(ShaderConstantSetTest, AnInactiveSlotStoresAndIsSentWhenItTakesOver) {
    SelectShaderConstantSlots(set_.get(), 1);
    Set(0, 3, 4.0f, SHADERCONST_PIXEL_FLOAT);
    Set(3, 3, 8.0f, SHADERCONST_PIXEL_FLOAT);
    Set(3, 4, 9.0f, SHADERCONST_PIXEL_FLOAT);
    EXPECT_EQ(Sent(3, SHADERCONST_PIXEL_FLOAT), 4.0f);
    EXPECT_EQ(Sent(4, SHADERCONST_PIXEL_FLOAT), 0.0f);
    SelectShaderConstantSlots(set_.get(), 9);
    EXPECT_EQ(Sent(3, SHADERCONST_PIXEL_FLOAT), 8.0f);
    EXPECT_EQ(Sent(4, SHADERCONST_PIXEL_FLOAT), 9.0f);
}

// Slots 0, 1 and 2 all write register 1. Slot 1 giving it up changes nothing while slot 2 holds
// it. When slot 2 gives it up, the value falls to slot 0, not to the slot 1 that has already let
// go.
TEST_F(ShaderConstantSetTest, GivingUpPassesToTheNearestLowerSlotThatSetTheRegister) {
    SelectShaderConstantSlots(set_.get(), 7);
    Set(0, 1, 1.0f);
    Set(1, 1, 2.0f);
    Set(2, 1, 3.0f);
    ASSERT_EQ(UnsetShaderConstants(set_.get(), SHADERCONST_VERTEX_FLOAT, 1, 1, 1), 0);
    // Slot 2 still owns it; when slot 2 gives it up slot 0 is next, slot 1 having given it up.
    EXPECT_EQ(Sent(1), 3.0f);
    ASSERT_EQ(UnsetShaderConstants(set_.get(), SHADERCONST_VERTEX_FLOAT, 2, 1, 1), 0);
    EXPECT_EQ(Sent(1), 1.0f);
}

// Three flags written from register 4 land as one 32-bit value in each of registers 4, 5 and 6.
TEST_F(ShaderConstantSetTest, BoolRegistersAreFourBytesWide) {
    SelectShaderConstantSlots(set_.get(), 1);
    const std::int32_t flags[3] = {1, 0, 1};
    ASSERT_EQ(SetShaderConstants(set_.get(), SHADERCONST_VERTEX_BOOL, 0, 4, flags, 3, 1), 0);
    for (int i = 0; i < 3; ++i) {
        std::int32_t sent = -1;
        std::memcpy(&sent, set_->uploaded[SHADERCONST_VERTEX_BOOL][4 + i], sizeof(sent));
        EXPECT_EQ(sent, flags[i]) << i;
    }
}

// Refused: kind 6, one past the six kinds; slot 4; registers 223 and 224 of the 224 pixel-float
// registers; register -1; and bool registers 15 and 16 of 16. The upload call with kind 6 returns
// 0.
TEST_F(ShaderConstantSetTest, RequestsOutsideTheSetAreRefused) {
    const float values[8] = {};
    EXPECT_EQ(SetShaderConstants(set_.get(), 6, 0, 0, values, 1, 1), -1);
    EXPECT_EQ(SetShaderConstants(set_.get(), SHADERCONST_VERTEX_FLOAT, 4, 0, values, 1, 1), -1);
    EXPECT_EQ(SetShaderConstants(set_.get(), SHADERCONST_PIXEL_FLOAT, 0, 223, values, 2, 1), -1);
    EXPECT_EQ(SetShaderConstants(set_.get(), SHADERCONST_VERTEX_INT, 0, -1, values, 1, 1), -1);
    EXPECT_EQ(UnsetShaderConstants(set_.get(), SHADERCONST_VERTEX_BOOL, 0, 15, 2), -1);
    EXPECT_EQ(UploadShaderConstants(1, values, set_.get(), 6, 0), 0);
}

}  // namespace
}  // namespace vorna
