/*
 * Converts text between the engine's code pages, UTF-16 and UTF-8 by mapping each code page to an
 * iconv encoding name and running iconv through Convert. Convert takes converters from a
 * per-thread cache, works in 1024-byte chunks and puts the target's '?' in place of each
 * undecodable or unmappable unit. The public functions choose source and target Encoding records
 * and add the terminator for the zero-terminated forms. CopyOut then either reports the size
 * needed or copies the result.
 */
#include "platform/os/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>

namespace plat {
namespace {

constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr std::size_t kUtf16UnitBytes = 2;

const char* IconvName(int codePage) {
    switch (codePage) {
        // The system default, the OEM default and 932 all map to CP932.
        case kCodePageSystemDefault:
        case kCodePageOemDefault:
        case kCodePageShiftJis:
            return "CP932";
        case kCodePageSimplifiedChinese:
            return "CP936";
        case kCodePageKorean:
            return "CP949";
        case kCodePageTraditionalChinese:
            return "CP950";
        case kCodePageUtf8:
            return "UTF-8";
        default:
            return nullptr;
    }
}

// iconv descriptors are costly to open and must not be shared between threads, so each thread keeps
// its own.
class ConverterCache {
  public:
    ~ConverterCache() {
        for (auto& [names, converter] : converters_) iconv_close(converter);
    }

    iconv_t Get(const char* from, const char* to) {
        const auto key = std::make_pair(std::string(from), std::string(to));
        const auto found = converters_.find(key);
        if (found != converters_.end()) {
            // A reused descriptor is reset to its initial shift state, so nothing from the
            // previous conversion carries over.
            iconv(found->second, nullptr, nullptr, nullptr, nullptr);
            return found->second;
        }
        const iconv_t converter = iconv_open(to, from);
        // A failed open is returned without being cached, so a later call tries again.
        if (converter == reinterpret_cast<iconv_t>(-1)) return converter;
        converters_.emplace(key, converter);
        return converter;
    }

  private:
    std::map<std::pair<std::string, std::string>, iconv_t> converters_;
};

// Destroyed when its thread exits, closing that thread's descriptors.
thread_local ConverterCache t_converters;

struct Encoding {
    const char* name;
    std::size_t unitBytes;
    std::string replacement;  // '?' in this encoding
};

Encoding Utf16Encoding() {
    std::string question(kUtf16UnitBytes, '\0');
    // '?' as one native-order UTF-16 unit: byte 0 on little-endian hosts, byte 1 on big-endian
    // ones.
    question[std::endian::native == std::endian::little ? 0 : 1] = '?';
    return Encoding{kUtf16Name, kUtf16UnitBytes, question};
}

std::optional<Encoding> ByteEncoding(int codePage) {
    const char* name = IconvName(codePage);
    if (name == nullptr) return std::nullopt;
    return Encoding{name, 1, "?"};
}

// Converts every byte of the input; undefined input units and unmappable characters become the target's
// replacement, so the result is null only when the converter cannot be opened.
std::optional<std::string> Convert(const Encoding& from, const Encoding& to, const char* data,
                                   std::size_t size) {
    const iconv_t converter = t_converters.Get(from.name, to.name);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string result;
    char buffer[1024];
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t status = iconv(converter, &in, &inLeft, &out, &outLeft);
        // Whatever iconv produced before stopping is kept, even on error.
        result.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means the 1024-byte buffer filled, so the loop keeps what it holds and goes
        // on; success leaves inLeft at 0 and ends the loop.
        if (status != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or a truncated sequence at the end: skip one unit of the input.
        const std::size_t skip = std::min(from.unitBytes, inLeft);
        in += skip;
        inLeft -= skip;
        result += to.replacement;
        // Resets the shift state after a skip, so the next bytes are read from a clean start.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

template <typename Unit>
std::size_t TerminatedLength(const Unit* text) {
    std::size_t length = 0;
    while (text[length] != Unit{}) ++length;
    return length;
}

template <typename Unit>
std::size_t CopyOut(const std::string& converted, Unit* out, std::size_t outUnits) {
    const std::size_t units = converted.size() / sizeof(Unit);
    // With no buffer, reports the units needed instead of copying.
    if (out == nullptr || outUnits == 0) return units;
    // A buffer that is too small gets nothing written and 0.
    if (units > outUnits) return 0;
    std::copy_n(converted.data(), units * sizeof(Unit), reinterpret_cast<char*>(out));
    return units;
}

}  // namespace

bool IsSupportedCodePage(int codePage) {
    return IconvName(codePage) != nullptr;
}

std::size_t MultiByteToUtf16(int codePage, const char* text, char16_t* out, std::size_t outChars) {
    const std::optional<Encoding> source = ByteEncoding(codePage);
    if (!source || text == nullptr) return 0;
    const std::optional<std::string> converted =
        Convert(*source, Utf16Encoding(), text, TerminatedLength(text) + 1);
    return converted ? CopyOut(*converted, out, outChars) : 0;
}

std::size_t Utf16ToMultiByte(int codePage, const char16_t* text, char* out, std::size_t outBytes) {
    const std::optional<Encoding> target = ByteEncoding(codePage);
    if (!target || text == nullptr) return 0;
    // The length is counted in char16_t units, so the terminator adds one more unit, 2 bytes.
    const std::optional<std::string> converted =
        Convert(Utf16Encoding(), *target, reinterpret_cast<const char*>(text),
                (TerminatedLength(text) + 1) * kUtf16UnitBytes);
    return converted ? CopyOut(*converted, out, outBytes) : 0;
}

std::string ToUtf8(int codePage, const std::string& text) {
    const std::optional<Encoding> source = ByteEncoding(codePage);
    if (!source) return {};
    // UTF-8 is in IconvName, so ByteEncoding(kCodePageUtf8) always has a value; a converter that
    // cannot be opened gives an empty string.
    return Convert(*source, *ByteEncoding(kCodePageUtf8), text.data(), text.size()).value_or(std::string{});
}

std::string FromUtf8(int codePage, const std::string& utf8) {
    const std::optional<Encoding> target = ByteEncoding(codePage);
    if (!target) return {};
    return Convert(*ByteEncoding(kCodePageUtf8), *target, utf8.data(), utf8.size()).value_or(std::string{});
}

std::optional<std::string> ToCharset(int codePage, const std::string& text, const char* charset) {
    const std::optional<Encoding> source = ByteEncoding(codePage);
    if (!source || charset == nullptr) return std::nullopt;
    // Through UTF-16, so that a character the set lacks is skipped whole rather than byte by byte.
    const std::optional<std::string> wide = Convert(*source, Utf16Encoding(), text.data(), text.size());
    if (!wide) return std::nullopt;
    // The target's replacement is the single byte '?', whatever the charset; the result is null
    // when iconv cannot open that charset.
    return Convert(Utf16Encoding(), Encoding{charset, 1, "?"}, wide->data(), wide->size());
}

}  // namespace plat
