/*
 * Tests how ThumbnailCellVector reuses its cells. Shrinking clears the surplus cells but keeps
 * them, growing again makes only those still lacking, and DeleteAll destroys them.
 */
#include "br/ThumbnailCellVector.h"
#include "br/ThumbnailView.h"

#include <gtest/gtest.h>

namespace {

class FakeCell : public ThumbnailCell {
public:
    // The counter belongs to the factory, which must therefore outlive its cells.
    FakeCell(int32_t id, int& alive) : index(id), alive_(alive) { ++alive_; }
    ~FakeCell() override { --alive_; }
    int32_t GetIndex() const override { return index; }
    void Clear() override { index = -1; }
    void SetNormalFont(const WU_Font* font, bool) override { normal = font; }
    void SetBoldFont(const WU_Font* font, bool) override { bold = font; }

    int32_t index;
    const WU_Font* normal = nullptr;
    const WU_Font* bold = nullptr;

private:
    int& alive_;
};

class FakeCells : public ThumbnailCellFactory {
public:
    std::unique_ptr<ThumbnailCell> CreateCell(int32_t id, ThumbnailView&) override {
        ++made;
        return std::make_unique<FakeCell>(id, alive);
    }
    int made = 0;
    int alive = 0;
};

TEST(ThumbnailCellVector, ShrinkingHidesCellsAndGrowingMakesOnlyNewOnesWithTheFonts) {
    FakeCells factory;
    ThumbnailView view;
    ThumbnailCellVector cells(factory, view);
    // Any distinct address will do as a font here, since the fake cells only store the pointer.
    const auto* font = reinterpret_cast<const WU_Font*>(&factory);
    // Set before there are cells, so cells made later must be given it.
    cells.SetBoldFont(font, false);

    cells.Resize(6);
    EXPECT_EQ(factory.made, 6);
    EXPECT_EQ(static_cast<FakeCell*>(cells.At(5))->bold, font);
    EXPECT_EQ(cells.FindByIndex(4), cells.At(4));

    cells.Resize(2);
    EXPECT_EQ(cells.Count(), 6u);
    // Cell 4 still exists, but Clear set its index to -1, so the search misses it.
    EXPECT_EQ(cells.FindByIndex(4), nullptr);
    EXPECT_EQ(cells.At(1)->GetIndex(), 1);

    // Six cells are kept and two are made, which brings the total to 8.
    cells.Resize(8);
    EXPECT_EQ(factory.made, 8);
    cells.DeleteAll();
    EXPECT_EQ(cells.Count(), 0u);
    EXPECT_EQ(factory.alive, 0);
}

} // namespace
