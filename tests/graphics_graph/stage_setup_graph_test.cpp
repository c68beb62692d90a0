// Explicit stage set-ups that name graphs: each handle binds its graph's first texture.
#include "graph_test_support.h"

#include "graphics/blend/blend_commit.h"

namespace vorna {
namespace {

using StageSetupGraphTest = test::GraphicsSystemFixture;

// Builds a stage that selects the texture for both the colour and alpha operations, with a graph
// handle and a texture pointer set apart.
SETUPSTAGE SelectTextureStage(int graph, plat::Direct3DBaseTexture9* texture) {
    return SETUPSTAGE{graph,
                      texture,
                      0,
                      0,
                      plat::D3DTA_TEXTURE,
                      -1,
                      plat::D3DTOP_SELECTARG1,
                      plat::D3DTA_TEXTURE,
                      -1,
                      plat::D3DTOP_SELECTARG1};
}

TEST_F(StageSetupGraphTest, HandlesAreResolvedToTheirTexturesOnlyWhenAsked) {
    const int first = MakeGraph(16, 16);
    const int second = MakeGraph(8, 8);
    // This handle is deleted at once, so it is invalid when the stages are committed.
    const int gone = MakeGraph(8, 8);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_EQ(DeleteGraph(gone), 0);
    plat::Direct3DBaseTexture9* firstTexture = GetGraphEntry(first, 0)->tiles[0].sourceTile->texture;
    plat::Direct3DBaseTexture9* secondTexture = GetGraphEntry(second, 0)->tiles[0].sourceTile->texture;
    ASSERT_NE(firstTexture, nullptr);

    STAGESETUP setup{};
    setup.stageCount = 3;
    setup.stages[0] = SelectTextureStage(first, nullptr);
    // An invalid handle binds no texture when handles are resolved, even though the record names
    // secondTexture.
    setup.stages[1] = SelectTextureStage(gone, secondTexture);  // an invalid handle binds nothing
    setup.stages[2] = SelectTextureStage(second, nullptr);
    // A last argument of 1 has each stage's handle replaced by its graph's first texture, so stage
    // 2 gets secondTexture though its record holds null.
    ASSERT_EQ(CommitBlendStateWithSetup(&setup, first, 1), 0);
    EXPECT_EQ(g_renderCache.stages[0].texture, firstTexture);
    EXPECT_EQ(g_renderCache.stages[1].texture, nullptr);
    EXPECT_EQ(g_renderCache.stages[2].texture, secondTexture);

    // Without resolving, the record's textures are used as they stand.
    ASSERT_EQ(CommitBlendStateWithSetup(&setup, first, 0), 0);
    EXPECT_EQ(g_renderCache.stages[0].texture, nullptr);
    EXPECT_EQ(g_renderCache.stages[1].texture, secondTexture);
}

}  // namespace
}  // namespace vorna
