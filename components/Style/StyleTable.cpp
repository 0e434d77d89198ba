/*
 * Keeps a table's styles by name, stamps the table with a new generation when they change, and
 * reads and writes the whole. The set owns the styles and points back at its table; adding goes
 * through Insert, which ties the style to the table, moves the generation on and then has the
 * style resolve its parent. Holders of looked-up style pointers compare generations to learn that
 * a pointer may be stale, so a change that skips Invalidate would leave them reading deleted
 * styles.
 */
#include "Style/StyleTable.h"

#include "Collections/BinaryStream.h"
#include "Style/DefaultStyle.h"
#include "Style/LocalStyleTable.h"
#include "Utility/UT_StreamHelpers.h"
#include "Utility/UT_TextHelpers.h"

#include <utility>

namespace {

// Every table's generation is drawn from one rising count, so that a table's generation folded
// by maximum over the tables it searches moves on after a change to any of them, and never comes
// back to a value it had.
uint64_t g_lastGeneration = 0;

// The first value drawn is 1, which keeps 0 below every real generation; Generation can therefore
// use 0 as the answer that never wins a maximum.
uint64_t NextGeneration() {
    return ++g_lastGeneration;
}

} // namespace

uint32_t StyleSet::NameHash::operator()(const std::string& name) const {
    return HashString(name);
}

// Only stores the owner: the table's constructors pass `this` while the table is still being
// built, so nothing may be called on it here.
StyleSet::StyleSet(StyleTable* owner) : owner_(owner), styles_(kBucketCount) {}

StyleSet::~StyleSet() {
    // The owning table has emptied the set already while it was whole.
    cursor_.reset();
    // Clears the map directly, since StyleSet::Clear would call Invalidate on an owner that is
    // itself being destroyed.
    styles_.Clear();
}

void StyleSet::Clear() {
    // A change to the map ends a walk in progress: Next answers null until Rewind is called again,
    // rather than going on with an iterator into the old contents.
    cursor_.reset();
    styles_.Clear();
    owner_->Invalidate();
}

Style* StyleSet::Insert(std::unique_ptr<Style> style) {
    if (style == nullptr) {
        return nullptr;
    }
    cursor_.reset();
    // A style already held under this name is destroyed here, so pointers to it end with this
    // call.
    Remove(style->GetName());
    Style* taken = style.get();
    taken->table_ = owner_;
    const std::string name = taken->GetName();
    styles_.Insert(name, std::move(style));
    // A new name may be the parent name some style could not find so far.
    owner_->Invalidate();
    // Comes last, when the style is in the map and its table_ is set, so the search for a parent
    // starts from a finished entry.
    taken->ResolveParent();
    return taken;
}

bool StyleSet::Remove(std::string_view name) {
    // The pointer Take hands back is a temporary, so the style is deleted by the end of this
    // statement; call Take to keep it alive.
    return Take(name) != nullptr;
}

std::unique_ptr<Style> StyleSet::Take(std::string_view name) {
    cursor_.reset();
    std::optional<std::unique_ptr<Style>> taken = styles_.Take(std::string(name));
    if (!taken.has_value()) {
        return nullptr;
    }
    // Reached only when a style really left, so a miss does not make resolvers look everything up
    // again.
    owner_->Invalidate();
    return std::move(*taken);
}

Style* StyleSet::Find(std::string_view name) const {
    const std::unique_ptr<Style>* style = styles_.Find(std::string(name));
    return style != nullptr ? style->get() : nullptr;
}

void StyleSet::CopyFrom(const StyleSet& other) {
    for (const auto& entry : other.styles_) {
        Insert(std::make_unique<Style>(*entry.second));
    }
}

UT_TypedError StyleSet::ReadElement(coll::BinaryInStream& in, Style*& element) {
    auto style = std::make_unique<Style>();
    const UT_TypedError status = style->ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    // Insert replaces by name, so of two stored styles with one name the later one stays.
    element = Insert(std::move(style));
    return status;
}

void StyleSet::Rewind() {
    cursor_ = std::as_const(styles_).begin();
}

Style* StyleSet::Next() {
    if (!cursor_.has_value() || *cursor_ == std::as_const(styles_).end()) {
        return nullptr;
    }
    Style* style = (*cursor_)->second.get();
    ++*cursor_;
    return style;
}

StyleTable::StyleTable()
    : styles_(this), defaultName_(kNormalStyleName), generation_(NextGeneration()) {}

// The copy draws its own generation instead of taking over the other's: its styles are different
// objects, and an equal number would pass for an unchanged table.
StyleTable::StyleTable(const StyleTable& other)
    : PersistentObject(other), Registration<StyleTable>(other), SharedCount(other), styles_(this),
      defaultName_(other.defaultName_), generation_(NextGeneration()) {
    styles_.CopyFrom(other.styles_);
}

StyleTable::StyleTable(const StyleTable& other, UT_ReferenceResolver& resolver)
    : StyleTable(other) {
    RecordCopyOf(other, resolver);
}

StyleTable::~StyleTable() {
    // The styles go first, while the table they point at is still whole.
    styles_.Clear();
}

void StyleTable::SetDefaultStyleName(std::string_view name) {
    defaultName_ = name;
    // Resolvers keep the table's default style too, so a new name must move the generation on
    // although no style was touched.
    Invalidate();
}

uint64_t StyleTable::Generation() const {
    // A table met again on the way (a damaged book) adds nothing new.
    return Searching<uint64_t>(0, [&] { return ReachGeneration(); });
}

void StyleTable::Invalidate() {
    generation_ = NextGeneration();
}

const Style* StyleTable::FindStyle(std::string_view name) const {
    return FindOwnStyle(name);
}

bool StyleTable::Contains(std::string_view name) const {
    return FindOwnStyle(name) != nullptr;
}

void StyleTable::CollectOwnNames(UT_StringList& names, std::string_view category) const {
    for (const auto& [name, style] : styles_) {
        // `names` may arrive already holding names from elsewhere; the test keeps each added name
        // single.
        if (style->HasCategory(category) && !names.Contains(name)) {
            (void)names.Append(name);
        }
    }
}

void StyleTable::CollectNames(UT_StringList& names, std::string_view category) const {
    CollectOwnNames(names, category);
}

std::unique_ptr<StyleTable> StyleTable::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<StyleTable>(*this, resolver);
}

// There is always a style to return, but it need not belong to this table: an empty default name,
// or one that FindStyle cannot find, leads to the shared GetDefaultStyle.
const Style& StyleTable::DefaultStyle() const {
    if (!defaultName_.empty()) {
        if (const Style* style = FindStyle(defaultName_)) {
            return *style;
        }
    }
    return GetDefaultStyle();
}

bool StyleTable::IsEqual(const StyleTable& other) const {
    // With equal counts and unique names, finding each of our styles in the other table also shows
    // that it has no extra ones. {A, B} against {A, B, C} ends here, {A, B} against {A, C} ends at
    // B.
    if (styles_.Count() != other.styles_.Count()) {
        return false;
    }
    for (const auto& [name, style] : styles_) {
        const Style* theirs = other.FindOwnStyle(name);
        if (theirs == nullptr || !style->IsEqual(*theirs)) {
            return false;
        }
    }
    return true;
}

const std::string& StyleTable::EmptyName() {
    static const std::string empty;
    return empty;
}

UT_TypedError StyleTable::Read(coll::BinaryInStream& in) {
    ReadString(in, defaultName_);
    if (defaultName_.empty()) {
        defaultName_ = kNormalStyleName;
    }
    // The default name was set without SetDefaultStyleName, and a stored table without styles
    // would never reach Insert, so the generation is moved on here.
    Invalidate();
    UT_TypedError status = styles_.ReadVersioned(in);
    if (status.IsOk()) {
        status = ReadExtra(in);
        if (status.IsOk()) {
            // Insert resolved each parent as its style came in, when a parent stored further on
            // was not there yet. With Child stored before Base, Child can find Base only in this
            // second pass.
            for (const auto& entry : styles_) {
                entry.second->ResolveParent();
            }
        }
    }
    // A table stored before 1.1 has no string map, and the stream already stands at its end.
    if (status.IsOk() && VersionAtLeast(1, 1)) {
        status = ReadStringMap(in, stringMap_);
    }
    return status;
}

// The order must match Read: default name, styles, extra part, string map. The first failure stops
// the parts after it and is what the caller gets.
UT_TypedError StyleTable::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, defaultName_);
    UT_TypedError status = styles_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = WriteExtra(out, inPlace);
    }
    if (status.IsOk()) {
        status = WriteStringMap(out, stringMap_);
    }
    return status;
}

// Stands on the first style from the start, so a loop reads Current before it calls Next; with two
// styles Next answers true, then false. Unlike the set's cursor it is not reset by changes, so the
// table must stay as it is while one is in use.
StyleTableIterator::StyleTableIterator(const StyleTable& table)
    : at_(table.Styles().begin()), end_(table.Styles().end()) {}

bool StyleTableIterator::Next() {
    if (at_ != end_) {
        ++at_;
    }
    return at_ != end_;
}

Style* StyleTableIterator::Current() const {
    return at_ != end_ ? at_->second.get() : nullptr;
}

namespace {

// The number goes unused, as each instance makes one fixed class; the parameter is there to fit
// the creator's signature.
template <class T>
std::unique_ptr<StyleTable> MakeTable(int32_t) {
    return std::make_unique<T>();
}

} // namespace

void RegisterStyleTableKinds() {
    UT_FactoryTable<StyleTable>& factory = UT_FactoryTable<StyleTable>::Shared();
    (void)factory.SetCreator(StyleTable::kKind, &MakeTable<StyleTable>);
    (void)factory.SetCreator(LocalStyleTable::kKind, &MakeTable<LocalStyleTable>);
    (void)factory.SetCreator(ArticleStyleTable::kKind, &MakeTable<ArticleStyleTable>);
}
