// The engine's vertex declarations: the model layouts (tangent space, skinning, texture-coordinate count)
// and the two general layouts of the filter passes.
#include <vector>

#include "graphics/device/device_calls.h"
#include "graphics/shader/builtin_shaders.h"

namespace vorna {

namespace {

using plat::D3DVERTEXELEMENT9;

constexpr int kSkinningKinds = 3;
constexpr int kMaxTexCoords = 8;
// Each added texture-coordinate set is a FLOAT4 of 16 bytes.
constexpr int kTexCoordBytes = 16;

// A compact element; ToDeviceElement fills in stream 0 and the default method.
struct Element {
    std::uint16_t offset;
    std::uint8_t type;
    std::uint8_t usage;
    std::uint8_t index;
};

using plat::D3DDECLTYPE_D3DCOLOR;
using plat::D3DDECLTYPE_FLOAT2;
using plat::D3DDECLTYPE_FLOAT3;
using plat::D3DDECLTYPE_FLOAT4;
using plat::D3DDECLTYPE_UBYTE4;
using plat::D3DDECLUSAGE_BINORMAL;
using plat::D3DDECLUSAGE_BLENDINDICES;
using plat::D3DDECLUSAGE_BLENDWEIGHT;
using plat::D3DDECLUSAGE_COLOR;
using plat::D3DDECLUSAGE_NORMAL;
using plat::D3DDECLUSAGE_POSITION;
using plat::D3DDECLUSAGE_TANGENT;
using plat::D3DDECLUSAGE_TEXCOORD;

// The largest base layout, with tangents and two bone sets, has 10 elements.
constexpr int kMaxBaseElements = 10;

struct Layout {
    Element elements[kMaxBaseElements];
    int count;
    // Where the first added texture-coordinate set begins.
    std::uint16_t size;  // bytes of the layout before any texture coordinates
};

// By tangent space (0, 1) and skinning (none, four bones, eight bones).
const Layout& ModelBase(int tangent, int skinning) {
    // Each size is the last element's offset plus its bytes, for example 92 + 4 = 96; tangent must
    // be 0 or 1 and skinning 0 to 2, because nothing checks the index.
    static constexpr Layout kBases[2][kSkinningKinds] = {
        {{{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {28, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          4,
          32},
         {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
           {16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
           {32, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {44, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {48, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          6,
          52},
         {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
           {16, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 1},
           {20, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
           {36, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 1},
           {52, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {64, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {68, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          8,
          72}},
        {{{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},
           {24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
           {36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {48, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {52, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          6,
          56},
         {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
           {16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
           {32, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},
           {44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
           {56, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {68, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {72, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          8,
          76},
         {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
           {12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
           {16, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 1},
           {20, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
           {36, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 1},
           {52, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},
           {64, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
           {76, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
           {88, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
           {92, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1}},
          10,
          96}}};
    return kBases[tangent][skinning];
}

const Layout& GeneralLayout(int index) {
    // Unlike the model layouts, these carry their two FLOAT2 texture coordinates in the base, and
    // no sets are added to them; the index is not checked.
    static constexpr Layout kGeneral[kGeneralVertexDeclarations] = {
        {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {28, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
          {32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {40, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1}},
         6,
         48},
        {{{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
          {12, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 1},
          {28, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {40, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},
          {52, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
          {64, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {68, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
          {72, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {80, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1}},
         9,
         88}};
    return kGeneral[index];
}

D3DVERTEXELEMENT9 ToDeviceElement(const Element& element) {
    return D3DVERTEXELEMENT9{
        0, element.offset, element.type, plat::D3DDECLMETHOD_DEFAULT, element.usage, element.index};
}

std::vector<D3DVERTEXELEMENT9> DeviceElements(const Layout& layout) {
    std::vector<D3DVERTEXELEMENT9> elements;
    for (int i = 0; i < layout.count; ++i) elements.push_back(ToDeviceElement(layout.elements[i]));
    return elements;
}

// The device call needs the terminator element appended here; the result is whatever it left in
// the declaration, null if it wrote nothing.
plat::Direct3DVertexDeclaration9* MakeDeclaration(std::vector<D3DVERTEXELEMENT9> elements) {
    elements.push_back(D3DVERTEXELEMENT9{plat::kDeclarationEndStream, 0, plat::D3DDECLTYPE_UNUSED, 0, 0, 0});
    plat::Direct3DVertexDeclaration9* declaration = nullptr;
    DeviceCreateVertexDeclaration(elements.data(), &declaration);
    return declaration;
}

}  // namespace

// number = texCoords + 9 * skinning + 27 * tangent. Example: 40 gives 4 texture sets, skinning 1
// (4 by 9 is 4, and 4 mod 3 is 1) and tangent 1, so a 76-byte base with sets at 76, 92, 108 and
// 124.
std::vector<D3DVERTEXELEMENT9> ModelDeclarationElements(int number) {
    const int texCoords = number % (kMaxTexCoords + 1);
    const int skinning = number / (kMaxTexCoords + 1) % kSkinningKinds;
    const int tangent = number / ((kMaxTexCoords + 1) * kSkinningKinds);
    const Layout& base = ModelBase(tangent, skinning);
    std::vector<D3DVERTEXELEMENT9> elements = DeviceElements(base);
    for (int set = 0; set < texCoords; ++set) {
        // Sets follow the base back to back, 16 bytes apart.
        const auto offset = static_cast<std::uint16_t>(base.size + kTexCoordBytes * set);
        elements.push_back(ToDeviceElement(
            Element{offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(set)}));
    }
    return elements;
}

int CreateVertexDeclarations() {
    // Earlier declarations are released before the slots are overwritten, so the function can run
    // again after a device rebuild.
    ReleaseVertexDeclarations();
    BUILTINSHADERS& shaders = g_builtInShaders;
    for (int number = 0; number < kModelVertexDeclarations; ++number) {
        // Results are stored unchecked; a failed creation leaves its slot as MakeDeclaration
        // returned it.
        shaders.modelDeclarations[number] = MakeDeclaration(ModelDeclarationElements(number));
    }
    for (int index = 0; index < kGeneralVertexDeclarations; ++index) {
        shaders.generalDeclarations[index] = MakeDeclaration(DeviceElements(GeneralLayout(index)));
    }
    return 0;
}

}  // namespace vorna
