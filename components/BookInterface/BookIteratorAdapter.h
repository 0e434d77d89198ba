#pragma once

// The one shape of the iterators the user interface walks the book's collections with, each
// element handed out as the interface the caller works through. An adapter starts before the
// first element and owns the iterator it walks with, never the collection, which must not change
// while it is walked. It answers false or null at the end and never reports an error.
template <class Element>
class BookIteratorAdapter {
public:
    virtual ~BookIteratorAdapter() = default;

    // Onto the next element; false at the end.
    virtual bool Next() = 0;
    // Next, then Current.
    virtual Element* NextItem() {
        Next();
        return Current();
    }
    // Null before the first Next and at the end.
    virtual Element* Current() const = 0;
    // Before the first element again.
    virtual void Reset() = 0;
};

// An adapter over a cursor with Next, Current and Reset whose elements convert to `Element`.
template <class Element, class Cursor>
class CursorAdapter : public BookIteratorAdapter<Element> {
public:
    bool Next() override { return cursor_.Next(); }
    Element* Current() const override { return cursor_.Current(); }
    void Reset() override { cursor_.Reset(); }

protected:
    Cursor cursor_;
};
