#pragma once

#include "FileStorage/FileName.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// The header lines of an engine document: "#[document x1 y1 x2 y2" for a document with pages,
// "#dim x1 y1 x2 y2" for a clip-art document; the box is in millimetres.
extern const std::string kRdDocumentMarker;
extern const std::string kRdDimensionMarker;

// Whether a copied page body has its image references made absolute.
enum class RdImageReferences {
    AsWritten,
    MakeAbsolute,
};

// Reads the header of an engine document (".rdd", ".cwp", clip art) and copies its prologue and
// page body into the script being written. The document is read once, front to back: the
// constructor finds the header, WriteBeginPage then copies the prologue, WriteEndPage the page
// body; each stops at a marker line and hands it to the next through `pending_`.
// Lengths are micrometres.
class RdDocumentHeader {
public:
    explicit RdDocumentHeader(const FileName& file);
    // Reads the document from `input` instead of opening the file (memory documents, tests).
    RdDocumentHeader(const FileName& file, std::unique_ptr<std::istream> input);
    RdDocumentHeader(const RdDocumentHeader&) = delete;
    RdDocumentHeader& operator=(const RdDocumentHeader&) = delete;
    ~RdDocumentHeader();

    // Opens the document afresh and finds its header, in place of what an earlier read found;
    // the copies then go on from the header. A document that cannot be opened or has no header
    // leaves the object invalid with a zero box.
    void Read();

    bool IsValid() const { return valid_ != 0; }
    bool IsClipArt() const { return clipArtForm_ != 0; }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    int32_t LastResult() const { return lastResult_; }

    // Copies the lines after a line beginning with `start` up to, not including, the next line
    // beginning with `end` (or the end of the document). Answers 1.
    int32_t CopySection(std::ostream& out, std::string_view start, std::string_view end,
                        RdImageReferences references);
    // The prologue: the lines between the document marker and the first page; nothing for clip
    // art. Answers 1.
    int32_t WriteBeginPage(std::ostream& out);
    // The page body, or the clip-art load statement for a clip-art document.
    int32_t WriteEndPage(std::ostream& out, RdImageReferences references);

private:
    // Finds the header in the open input (none: at end of input).
    void ReadHeader();
    void ParseHeaderLine(const std::string& line);
    bool NextLine(std::string& line);

    FileName file_;
    double originX_ = 0;
    double originY_ = 0;
    double width_ = 0;
    double height_ = 0;
    int32_t valid_ = 0;
    std::unique_ptr<std::istream> input_;
    std::string pending_;
    int32_t lastResult_ = 0;
    int32_t clipArtForm_ = 0;
};

// Writes "page:=load_clipart("<full path>").clipart();" and a line end. Answers 1, or 0 and
// writes nothing when the full path cannot be carried by a script string.
int32_t WriteLoadClipart(const FileName& file, std::ostream& out);

// Rewrites one page-body line when it is an image reference `s[N]=draw(image("path"));`: the
// path made absolute under the search roots. Answers false for any other line. A path that does
// not resolve to a full path, holds a ".." component or cannot be carried by a script string is
// replaced by an empty object, so a document can only draw files under the roots or named in full.
bool RewriteImageReference(std::string_view line, std::ostream& out);
