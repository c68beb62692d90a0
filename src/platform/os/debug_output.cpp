#include "platform/os/debug_output.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/os/text_codec.h"

namespace plat {

namespace {

// The character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG), which is the one the
// terminal shows; empty when the system has no such locale. Read at every write, since the process never
// switches its own locale from "C".
std::string TerminalCharset() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return {};
    std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return charset;
}

}  // namespace

void WriteDebugOutput(const char* text) {
    if (text == nullptr) return;
    const std::string charset = TerminalCharset();
    const std::optional<std::string> shown =
        charset.empty() ? std::nullopt : ToCharset(kCodePageSystemDefault, text, charset.c_str());
    std::fputs(shown ? shown->c_str() : text, stderr);
    std::fflush(stderr);
}

}  // namespace plat
