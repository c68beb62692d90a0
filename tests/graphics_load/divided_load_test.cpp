// Divided loads: grids cut row by row (or mirrored), and the requests that must leave no handle behind.
#include "load_test_support.h"

namespace vorna {
namespace {

class DividedLoadTest : public test::LoadFixture {};

TEST_F(DividedLoadTest, CellsAreCutRowByRowAndTheBaseGraphGoes) {
    struct Case {
        int imageWidth, imageHeight;
        int count, columns, rows, cellWidth, cellHeight;
    };
    const Case cases[] = {
        {96, 128, 12, 3, 4, 32, 32},
        {140, 20, 7, 7, 1, 20, 20},
        {50, 30, 5, 3, 2, 16, 15},  // the last row only partly filled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.columns << " x " << c.rows);
        test::WriteFile("sheet.png", test::MakeNamedPng(c.imageWidth, c.imageHeight));
        const int before = test::LiveGraphs();
        std::vector<int> handles(static_cast<std::size_t>(c.count), -1);
        ASSERT_EQ(LoadGraphFileDivided("sheet.png", c.count, c.columns, c.rows, c.cellWidth, c.cellHeight,
                                       handles.data(), 0),
                  0);
        // The count rises by exactly the cells, so the base graph was deleted after the cut.
        EXPECT_EQ(test::LiveGraphs(), before + c.count) << "the base graph is gone";
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            int width = 0;
            int height = 0;
            ASSERT_EQ(QueryGraphSize(handles[i], &width, &height), 0);
            EXPECT_EQ(width, c.cellWidth);
            EXPECT_EQ(height, c.cellHeight);
            // Cell i comes from column i % columns and row i / columns; e.g. cell 7 of the 3 x 4
            // case starts at (32, 64).
            test::ExpectNamedPixels(handles[i], i % c.columns * c.cellWidth, i / c.columns * c.cellHeight);
        }
        // Deleted so the next case starts from the same live count.
        for (const int graph : handles) DeleteGraph(graph);
    }
}

TEST_F(DividedLoadTest, AMirroredLoadTakesCellsFromTheRight) {
    test::WriteFile("strip.png", test::MakeNamedPng(60, 10));
    int handles[3] = {};
    ASSERT_EQ(RequestDividedGraphLoad("strip.png", 3, 3, 1, 20, 10, handles, 1, 1), 0);
    // The image is turned round, so cell 0, the rightmost, shows the first cell of the file mirrored.
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        for (const int x : {0, 19}) {
            // Cell c at x shows file column c * 20 + 19 - x, so x 0 of cell 0 shows file column 19
            // and x 19 shows column 0.
            EXPECT_EQ(test::GraphPixel(handles[cell], x, 4) & test::kRgb,
                      test::NamedRgb(cell * 20 + 19 - x, 4));
        }
    }
}

TEST_F(DividedLoadTest, ARequestThatCannotBeMetLeavesNoHandle) {
    test::WriteFile("sheet.png", test::MakeNamedPng(96, 128));
    struct Case {
        const char* what;
        int count, columns, rows, cellWidth, cellHeight;
        const char* logged;  // null: nothing to log
    };
    const Case cases[] = {
        {"no cells", 0, 3, 4, 32, 32, nullptr},
        {"rows beyond the image", 15, 3, 5, 32, 32,
         "グラフィックの分割に失敗しました in CreateDivGraphFromGraphImage"},
        {"more cells than the grid", 13, 3, 4, 32, 32, "分割数 13 が"},
        {"no columns", 2, 0, 4, 32, 32, "分割数 2 が"},
        {"empty cells", 2, 2, 1, 0, 32, "分割数 2 が"},
        {"a negative count", -3, 3, 4, 32, 32, "分割数 -3 が"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string logBefore = test::ReadTestLog();
        const int before = test::LiveGraphs();
        // Sixteen slots cover every case's count, the refused larger ones included.
        std::vector<int> handles(16, -1);
        EXPECT_EQ(LoadGraphFileDivided("sheet.png", c.count, c.columns, c.rows, c.cellWidth, c.cellHeight,
                                       handles.data(), 0),
                  -1);
        EXPECT_EQ(test::LiveGraphs(), before);
        // Only the lines this request added, found by skipping the log's earlier length.
        const std::string log = test::ReadTestLog().substr(logBefore.size());
        if (c.logged == nullptr) {
            // A count of zero is refused without any log line.
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(test::CountInLog(log, c.logged), 1) << log;
        }
    }
}

TEST_F(DividedLoadTest, AMissingFileIsReportedAsAFailedLoad) {
    int handles[2] = {};
    const int before = test::LiveGraphs();
    EXPECT_EQ(LoadGraphFileDivided("absent.png", 2, 2, 1, 8, 8, handles, 0), -1);
    EXPECT_EQ(test::LiveGraphs(), before);
    // The failure is logged once with the file's name and no graph is left.
    EXPECT_EQ(test::CountInLog(test::ReadTestLog(), "画像ファイル absent.png のロードに失敗しました"), 1);
}

TEST_F(DividedLoadTest, GraphsThatExistAreFilledCellByCell) {
    test::WriteFile("pair.png", test::MakeNamedPng(32, 16));
    int handles[2] = {MakeGraph(16, 16), MakeGraph(16, 16)};
    GRAPHLOADPARAMS settings{};
    FillGraphLoadParams(&settings);
    // The cells are loaded into the two existing 16 x 16 graphs, cell by cell, instead of into new
    // ones.
    ASSERT_EQ(StartDividedGraphFileLoad(&settings, 1, "pair.png", 2, 2, 1, 16, 16, handles, 1, 0, 0), 0);
    test::ExpectNamedPixels(handles[0], 0, 0);
    test::ExpectNamedPixels(handles[1], 16, 0);
    // Two rows of 16 do not fit a 16-high image, so the request is refused.
    EXPECT_EQ(StartDividedGraphFileLoad(&settings, 1, "pair.png", 2, 2, 2, 16, 16, handles, 1, 0, 0), -1)
        << "the image is smaller than the grid";
    // The refusal does not delete graphs the caller already had.
    EXPECT_NE(GetGraphEntry(handles[1], 0), nullptr);
}

}  // namespace
}  // namespace vorna
