/*
 * Keeps a fixed table of handle type codes, each with its table capacity and the name used in its
 * messages. Lookups search the table by code, so a handle table can be set up from the code alone.
 */
#include "core/handle/handle_types.h"

namespace vorna {
namespace {

// Searched in order by code. The two entries with a null name are refused by
// SetUpHandleTableOfType.
constexpr HANDLETYPEINFO kHandleTypes[] = {
    {HTYPE_GRAPH, 32768, "グラフィック"},
    {HTYPE_SOFTIMAGE, 8192, "ソフトイメージ"},
    {HTYPE_SOUND, 32768, "サウンド"},
    {HTYPE_SOFTSOUND, 8192, "ソフトサウンド"},
    {HTYPE_MUSIC, 256, "ミュージック"},
    {HTYPE_MOVIE, 100, "ムービー"},
    {HTYPE_MASK, 512, "マスク"},
    {HTYPE_FONT, 40, "フォント"},
    {HTYPE_KEYINPUT, 256, nullptr},
    {HTYPE_LIGHT, 4096, nullptr},
    {HTYPE_SHADER, 4096, "シェーダー"},
    {HTYPE_MODELBASE, 32768, "３Ｄモデル"},
    {HTYPE_MODEL, 32768, "３Ｄモデル"},
    {HTYPE_VERTEXBUFFER, 16384, "頂点バッファ"},
    {HTYPE_INDEXBUFFER, 16384, "インデックスバッファ"},
    {HTYPE_FILE, 32768, "ファイル"},
};

}  // namespace

const HANDLETYPEINFO* FindHandleTypeInfo(int code) {
    for (const HANDLETYPEINFO& info : kHandleTypes) {
        if (info.code == code) return &info;
    }
    return nullptr;
}

int SetUpHandleTableOfType(HANDLETABLE* table, int code, int entrySize, HANDLEENTRYCALLBACK initEntry,
                           HANDLEENTRYCALLBACK deleteEntry) {
    const HANDLETYPEINFO* info = FindHandleTypeInfo(code);
    // An unknown code and a type without a name both give -1, and no table is set up.
    if (info == nullptr || info->typeName == nullptr) return -1;
    return SetUpHandleTable(table, HandleTypeBits(code), entrySize, info->capacity, initEntry, deleteEntry,
                            info->typeName);
}

}  // namespace vorna
