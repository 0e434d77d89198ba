#pragma once

#include "Book/Items/PageItemInterface.h"

class ArticleFlowEntryInterface;
class FrameHolder;
class PageFlowEntryInterface;

// What page views, the typesetter and the renderer ask of a framed item (text, basic and image
// frames) beyond the item interface: the story it shows and its turn rounded to a quarter.
class FrameItemInterface : public virtual PageItemInterface {
public:
    // The article flow of the frame's page flow; null when either link is missing.
    virtual ArticleFlowEntryInterface* GetArticleFlow() const = 0;
    // The page flow that holds the frame; null when none does.
    virtual PageFlowEntryInterface* GetPageFlow() const = 0;
    // The turn of the item's style rounded down to a quarter turn: one of 0, 1.570796327,
    // 3.141592654 and 4.712388981 (the decimals books have always used, not multiples of pi).
    virtual double GetRotationQuadrant() = 0;
    // Attaches the frame to the holder (null detaches it); true when the holder changed. Copies
    // of the frame start detached.
    virtual bool AttachTo(FrameHolder* holder) = 0;
    virtual FrameHolder* GetHolder() const = 0;
};
