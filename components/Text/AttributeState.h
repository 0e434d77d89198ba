#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

class AttributeStateLink;
class AttributeStateSet;
class Text;
class TextPosition;

// A walker over one attribute list that stands at a text position. The text registers it on the
// position object and tells it whenever that object moves or is re-pointed; the state tells its
// owner when what it stands on changes.
class AttributeState {
public:
    AttributeState() = default;
    AttributeState(const AttributeState&) = delete;
    AttributeState& operator=(const AttributeState&) = delete;
    virtual ~AttributeState();

    // Stand at the position, whatever stood there before.
    virtual void Reset(const TextPosition& position) = 0;
    // The position the state stands at moved by n characters.
    virtual void Moved(int32_t n) = 0;
    // The same, told with the position object that moved, now standing n characters on: a
    // state that keeps a position of its own can put it there without looking for the
    // character again. Moved(n) unless a state does better.
    virtual void MovedTo(const TextPosition& position, int32_t n);
    virtual void Dump(std::ostream& out) const;

    // The set becomes the owner and the set's state becomes this state.
    void SetOwner(AttributeStateSet* set);
    AttributeStateSet* Owner() const { return owner_; }
    void NotifyOwner(uint32_t code);

private:
    friend class Text;

    AttributeStateSet* owner_ = nullptr;
};

// The owner of one attribute state (the style resolver is one). It attaches itself at a position
// of a text and passes event codes on to the links registered with it.
class AttributeStateSet {
public:
    explicit AttributeStateSet(uint32_t kindId);
    AttributeStateSet(const AttributeStateSet&) = delete;
    AttributeStateSet& operator=(const AttributeStateSet&) = delete;
    virtual ~AttributeStateSet();

    // Detaches, then attaches a new state of the set's kind and the sub-kind at the position; a
    // text without such a list leaves the set unattached.
    virtual void AttachAt(const TextPosition& position, uint32_t subKind = 0);
    virtual void Detach();
    virtual bool IsAttached() const { return state_ != nullptr; }
    // Lets a derived set take what it needs from the text before any state exists.
    virtual void BindText(const TextPosition& position);

    uint32_t KindId() const { return kindId_; }
    AttributeState* State() const { return state_; }
    Text* GetText() const { return text_; }

    // Registers the link (taking it from any other set) and calls it once at once.
    void AddLink(AttributeStateLink* link);
    void RemoveLink(AttributeStateLink* link);
    // Calls every link registered for the code, in the order they were added.
    void Notify(uint32_t code);
    size_t CountOf(uint32_t code) const;

private:
    friend class AttributeState;

    // Index of the first link with the code, or links_.size() when none has it.
    size_t FirstOf(uint32_t code) const;

    uint32_t kindId_;
    AttributeState* state_ = nullptr;
    Text* text_ = nullptr;
    std::vector<AttributeStateLink*> links_;
};

// A listener registered with an attribute state set for one event code.
class AttributeStateLink {
public:
    explicit AttributeStateLink(uint32_t code) : code_(code) {}
    AttributeStateLink(const AttributeStateLink&) = delete;
    AttributeStateLink& operator=(const AttributeStateLink&) = delete;
    virtual ~AttributeStateLink();

    virtual void Handle(AttributeStateSet& set) = 0;

    uint32_t Code() const { return code_; }
    AttributeStateSet* Set() const { return set_; }
    // Leaves the previous set and refers to the new one (none allowed).
    void SetSet(AttributeStateSet* set);

private:
    friend class AttributeStateSet;

    uint32_t code_;
    AttributeStateSet* set_ = nullptr;
};
