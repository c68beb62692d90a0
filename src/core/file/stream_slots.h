// Fixed tables of open records whose index, tagged in the top bits, is the value a caller holds. A value
// from another table, out of range or naming an empty slot finds nothing, so a stray value is refused
// instead of being followed as a pointer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorna {

inline constexpr std::uintptr_t kSlotTagMask = 0xF0000000u;
inline constexpr std::uintptr_t kSlotIndexMask = 0x0FFFFFFFu;

template <typename Record, std::size_t Capacity>
class SlotTable {
  public:
    constexpr explicit SlotTable(std::uintptr_t tag) : tag_(tag) {}
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // Takes the first free slot; returns its value, or 0 when every slot is in use.
    std::uintptr_t Insert(Record* record) {
        for (std::size_t index = 0; index < Capacity; ++index) {
            Record* expected = nullptr;
            if (slots_[index].load(std::memory_order_relaxed) == nullptr &&
                slots_[index].compare_exchange_strong(expected, record, std::memory_order_acq_rel)) {
                return tag_ | index;
            }
        }
        return 0;
    }

    Record* Find(std::uintptr_t value) const {
        const std::size_t index = IndexOf(value);
        return index < Capacity ? slots_[index].load(std::memory_order_acquire) : nullptr;
    }

    // Empties the slot and returns what it held, or null.
    Record* Remove(std::uintptr_t value) {
        const std::size_t index = IndexOf(value);
        return index < Capacity ? slots_[index].exchange(nullptr, std::memory_order_acq_rel) : nullptr;
    }

    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& slot : slots_) count += slot.load(std::memory_order_relaxed) != nullptr;
        return count;
    }

  private:
    std::size_t IndexOf(std::uintptr_t value) const {
        if ((value & ~kSlotIndexMask) != tag_) return Capacity;
        return static_cast<std::size_t>(value & kSlotIndexMask);
    }

    std::uintptr_t tag_;
    std::atomic<Record*> slots_[Capacity] = {};
};

}  // namespace vorna
