#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ThumbnailView;
class WU_Font;

// One cell of a thumbnail grid: a caption and a picture of one item of the view.
class ThumbnailCell {
public:
    virtual ~ThumbnailCell() = default;
    // The item index shown; -1 while cleared.
    virtual int32_t GetIndex() const = 0;
    // Shows nothing and hides.
    virtual void Clear() = 0;
    virtual void SetNormalFont(const WU_Font* font, bool redraw) = 0;
    virtual void SetBoldFont(const WU_Font* font, bool redraw) = 0;
};

class ThumbnailCellFactory {
public:
    virtual ~ThumbnailCellFactory() = default;
    // A new cell over the view, numbered by its position in the grid.
    virtual std::unique_ptr<ThumbnailCell> CreateCell(int32_t id, ThumbnailView& view) = 0;
};

// The cells a thumbnail grid owns, in grid positions. Shrinking clears the surplus cells and
// keeps them for the next growth.
class ThumbnailCellVector {
public:
    // The factory and the view are not owned and must outlive the vector.
    ThumbnailCellVector(ThumbnailCellFactory& factory, ThumbnailView& view);

    // Cells for positions 0 to n - 1: new cells with both fonts where there were none; cells
    // from n on are cleared.
    void Resize(size_t n);
    void DeleteAll();
    void SetNormalFont(const WU_Font* font, bool redraw);
    void SetBoldFont(const WU_Font* font, bool redraw);
    // The cell showing the item index; null when none does.
    ThumbnailCell* FindByIndex(int32_t index) const;

    size_t Count() const { return cells_.size(); }
    ThumbnailCell* At(size_t position) const { return cells_.at(position).get(); }

private:
    ThumbnailCellFactory& factory_;
    ThumbnailView& view_;
    const WU_Font* normalFont_ = nullptr;
    const WU_Font* boldFont_ = nullptr;
    std::vector<std::unique_ptr<ThumbnailCell>> cells_;
};
