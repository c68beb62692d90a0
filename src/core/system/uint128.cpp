#include "core/system/uint128.h"

namespace vorna {
namespace {

// Word arrays are the engine's exchange form; the arithmetic itself is the compiler's 128-bit type, whose
// division is exact for every dividend and divisor.
using Wide = unsigned __int128;

Wide Join128(const UINT128& value) {
    Wide joined = 0;
    for (int index = 3; index >= 0; --index) joined = joined << 32 | value.words[index];
    return joined;
}

void Split128(Wide value, UINT128& out) {
    for (std::uint32_t& word : out.words) {
        word = static_cast<std::uint32_t>(value);
        value >>= 32;
    }
}

}  // namespace

int Multiply64To128(const std::uint32_t a[2], const std::uint32_t b[2], UINT128* product) {
    Split128(static_cast<Wide>(JoinU64(a)) * JoinU64(b), *product);
    return 0;
}

int Divide128By64(const UINT128* dividend, const std::uint32_t divisor[2], std::uint32_t quotient[2]) {
    const std::uint64_t by = JoinU64(divisor);
    if (by == 0) {
        SplitU64(0, quotient);
        return -1;
    }
    SplitU64(static_cast<std::uint64_t>(Join128(*dividend) / by), quotient);
    return 0;
}

}  // namespace vorna
