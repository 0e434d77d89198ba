#pragma once

#include "FileStorage/FileName.h"
#include "Graphic/ImageLink.h"
#include "db/BrowserRecord.h"

#include <cstdint>
#include <string>

// The interfaces through which the browsers read each kind of content, beside the cursor
// operations of BrowserRecord that every kind shares.

// Designs: books with the file each lies in.
class BookRecord : public virtual BrowserRecord {
public:
    // The books an attribute value holds.
    virtual bool SelectByAttributeValue(int32_t attributeValueId) = 0;
    // False without a database call for an empty name.
    virtual bool SelectByName(const std::string& name) = 0;
    // The book's file; set it before an add or update to place the book.
    virtual FileName& FilePath() = 0;
};

// Images with their file, size and crop data.
class ImageRecord : public virtual BrowserRecord {
public:
    // The images of the flow folder of that name in the section of that name in a page set of
    // the book of that name; false without a database call when a name is empty.
    virtual bool SelectRecommended(const std::string& book, const std::string& section,
                                   const std::string& flow) = 0;
    virtual bool SelectByFolder(int32_t folderId) = 0;
    virtual const FileName& FilePath() const = 0;
    virtual FileName& FilePath() = 0;
    virtual const int32_t& WidthInPixels() const = 0;
    virtual int32_t& WidthInPixels() = 0;
    virtual const int32_t& HeightInPixels() const = 0;
    virtual int32_t& HeightInPixels() = 0;
    virtual const int32_t& ImageType() const = 0;
    virtual int32_t& ImageType() = 0;
    // Micrometres.
    virtual const double& Width() const = 0;
    virtual double& Width() = 0;
    virtual const double& Height() const = 0;
    virtual double& Height() = 0;
    // The crop and view data kept for the image; true.
    virtual bool SetImageLink(const ImageLink& link) = 0;
    // The link when the image has crop data; returns whether it has.
    virtual bool GetImageLink(ImageLink& out) const = 0;
    // Whether numbers of the crop data read were out of range and left at their defaults.
    virtual bool CropDataRefused() const { return false; }
};

// Colour schemes.
class PaletteRecord : public virtual BrowserRecord {
public:
    virtual bool SelectByBookName(const std::string& name) = 0;
    virtual bool SelectByParent(int32_t parentId) = 0;
};

// Page alternatives: layouts that can stand in for a page of a page set.
class PageAltRecord : public virtual BrowserRecord {
public:
    // The alternatives at a page position of the sections of a page set of a book; false
    // without a database call when a name is empty.
    virtual bool SelectByGroup(const std::string& book, const std::string& group,
                               int32_t pagePosition) = 0;
    virtual bool SelectByBookName(const std::string& name) = 0;
    virtual bool SelectBySectionName(const std::string& name) = 0;
    // A mark the caller keeps with the record; the record neither reads nor changes it.
    virtual int32_t& Marker() = 0;
    // The name of the section the current alternative's parent hangs under; keeps its previous
    // value when there is none.
    virtual const std::string& GetSectionName() = 0;
    // The current alternative's page position.
    virtual int32_t& Position() = 0;
};

// Page sets: the section groups at position 1 under a book.
class SecGroupRecord : public virtual BrowserRecord {
public:
    virtual bool SelectByBookName(const std::string& name) = 0;
};

// Attribute values ("Document Type": "Brochure", ...).
class AttrValueRecord : public virtual BrowserRecord {
public:
    virtual bool SelectByParent(int32_t parentId) = 0;
    // The values of the attribute of that name, by name.
    virtual bool SelectByAttributeName(const std::string& name) = 0;
};
