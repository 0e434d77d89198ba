#include "CompoundFile/CompoundFile.h"

#include "CompoundFile/CfFile.h"
#include "CompoundFile/CfFormat.h"
#include "CompoundFile/CfNode.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <new>
#include <stdexcept>

namespace {

constexpr uint32_t kAccessMask = 0x3;
constexpr uint32_t kShareMask = 0x70;

bool ValidFlags(uint32_t flags) {
    if ((flags & ~(kAccessMask | kShareMask | CfCreate | CfTransacted)) != 0) {
        return false;
    }
    return (flags & kAccessMask) != 0x3 && (flags & kShareMask) <= CfShareDenyNone;
}

bool CanRead(uint32_t flags) {
    return (flags & kAccessMask) != CfWrite;
}

bool CanWrite(uint32_t flags) {
    return (flags & kAccessMask) != CfRead;
}

char16_t Upper(char16_t unit) {
    if (unit < 0x80) {
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    }
    // The simple upper-case mapping of the Unicode tables, as the C library's UTF-8 locale
    // knows it; surrogates stay as they are.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0) || (unit >= 0xD800 && unit <= 0xDFFF)) {
        return unit;
    }
    const wint_t upper = towupper_l(static_cast<wint_t>(unit), utf8);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

// Runs an operation, turning a failed allocation into a result.
template <typename F>
CfResult Guarded(F&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return CfResult::InsufficientMemory;
    } catch (const std::length_error&) {
        return CfResult::InsufficientMemory;
    }
}

template <typename T>
void Prune(std::vector<std::weak_ptr<T>>& handles) {
    std::erase_if(handles, [](const std::weak_ptr<T>& h) { return h.expired(); });
}

} // namespace

const char* CfResultName(CfResult result) {
    switch (result) {
    case CfResult::Ok:
        return "ok";
    case CfResult::Failure:
        return "failure";
    case CfResult::InvalidFunction:
        return "invalid function";
    case CfResult::FileNotFound:
        return "file not found";
    case CfResult::PathNotFound:
        return "path not found";
    case CfResult::TooManyOpenFiles:
        return "too many open files";
    case CfResult::AccessDenied:
        return "access denied";
    case CfResult::InsufficientMemory:
        return "insufficient memory";
    case CfResult::WriteFault:
        return "write fault";
    case CfResult::ReadFault:
        return "read fault";
    case CfResult::ShareViolation:
        return "share violation";
    case CfResult::LockViolation:
        return "lock violation";
    case CfResult::FileAlreadyExists:
        return "file already exists";
    case CfResult::InvalidParameter:
        return "invalid parameter";
    case CfResult::MediumFull:
        return "medium full";
    case CfResult::InvalidHeader:
        return "invalid header";
    case CfResult::InvalidName:
        return "invalid name";
    case CfResult::InvalidFlag:
        return "invalid flag";
    case CfResult::Reverted:
        return "reverted";
    case CfResult::FileCorrupt:
        return "file corrupt";
    }
    return "unknown result";
}

// --- CompoundFile ---------------------------------------------------------------------------

CfResult CompoundFile::Create(const std::string& path, uint32_t flags,
                              std::shared_ptr<CfStorage>& root) {
    root.reset();
    if (!ValidFlags(flags) || !CanWrite(flags)) {
        return CfResult::InvalidFlag;
    }
    return Guarded([&] {
        auto file = std::make_shared<cf::FileState>();
        if (const CfResult r = file->Create(path, (flags & CfCreate) != 0); r != CfResult::Ok) {
            return r;
        }
        root = CfStorage::NewRoot(std::move(file), flags);
        return CfResult::Ok;
    });
}

CfResult CompoundFile::Open(const std::string& path, uint32_t flags,
                            std::shared_ptr<CfStorage>& root) {
    root.reset();
    if (!ValidFlags(flags) || (flags & CfCreate) != 0) {
        return CfResult::InvalidFlag;
    }
    return Guarded([&] {
        auto file = std::make_shared<cf::FileState>();
        if (const CfResult r = file->Open(path, CanWrite(flags)); r != CfResult::Ok) {
            return r;
        }
        root = CfStorage::NewRoot(std::move(file), flags);
        return CfResult::Ok;
    });
}

CfResult CompoundFile::OpenBytes(std::span<const uint8_t> bytes, std::shared_ptr<CfStorage>& root) {
    root.reset();
    return Guarded([&] {
        auto file = std::make_shared<cf::FileState>();
        if (const CfResult r = file->OpenBytes(bytes); r != CfResult::Ok) {
            return r;
        }
        root = CfStorage::NewRoot(std::move(file), CfRead);
        return CfResult::Ok;
    });
}

CfResult CompoundFile::Compact(const std::string& path) {
    std::shared_ptr<CfStorage> root;
    if (const CfResult r = Open(path, CfReadWrite | CfShareExclusive, root); r != CfResult::Ok) {
        return r;
    }
    // A file that is compact already is left alone: rewriting it would change nothing but its
    // time stamp, and replace the file for nothing.
    if (root->file_->HoldsImageOf(*root->view_)) {
        return CfResult::Ok;
    }
    return root->Commit();
}

bool CompoundFile::IsValidName(std::u16string_view name) {
    if (name.empty() || name.size() > 31) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char16_t c) {
        return c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0;
    });
}

int CompoundFile::CompareNames(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = Upper(a[i]);
        const char16_t y = Upper(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// --- CfStorage ------------------------------------------------------------------------------

std::shared_ptr<CfStorage> CfStorage::NewRoot(std::shared_ptr<cf::FileState> file, uint32_t flags) {
    std::shared_ptr<CfStorage> root(new CfStorage());
    root->file_ = std::move(file);
    root->flags_ = flags;
    root->base_ = &root->file_->Tree();
    if ((flags & CfTransacted) != 0) {
        root->private_ = cf::Clone(*root->base_);
        root->view_ = root->private_.get();
    } else {
        root->view_ = root->base_;
    }
    return root;
}

CfStorage::~CfStorage() {
    if (reverted_) {
        return;
    }
    if (parent_) {
        base_->open = false;
        return;
    }
    // A direct root's changes are on disk when its last handle goes; there is nobody left to
    // tell of a failure, and a failed save leaves the file as it was.
    if ((flags_ & CfTransacted) == 0 && file_->Writable() && file_->Unsaved()) {
        try {
            (void)file_->Save(*view_);
        } catch (const std::bad_alloc&) {
        }
    }
}

CfResult CfStorage::Usable() const {
    return reverted_ ? CfResult::Reverted : CfResult::Ok;
}

void CfStorage::Changed() {
    file_->Changed();
}

void CfStorage::InvalidateChildren() {
    for (auto& weak : openStorages_) {
        if (auto child = weak.lock()) {
            child->Invalidate();
        }
    }
    for (auto& weak : openStreams_) {
        if (auto stream = weak.lock()) {
            stream->reverted_ = true;
            stream->node_ = nullptr;
        }
    }
    openStorages_.clear();
    openStreams_.clear();
}

void CfStorage::Invalidate() {
    InvalidateChildren();
    reverted_ = true;
    private_.reset();
    base_ = nullptr;
    view_ = nullptr;
}

CfResult CfStorage::OpenChild(std::u16string_view name, uint32_t flags, CfElementType type,
                              bool create, std::shared_ptr<CfStorage>* storage,
                              std::shared_ptr<CfStream>* stream) {
    if (storage != nullptr) {
        storage->reset();
    }
    if (stream != nullptr) {
        stream->reset();
    }
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!ValidFlags(flags) || (!create && (flags & CfCreate) != 0) ||
        (create && !CanWrite(flags))) {
        return CfResult::InvalidFlag;
    }
    if (!CompoundFile::IsValidName(name)) {
        return CfResult::InvalidName;
    }
    // A child never gets more access than the storage it is opened from.
    if ((CanWrite(flags) && !CanWrite(flags_)) || (CanRead(flags) && !CanRead(flags_))) {
        return CfResult::AccessDenied;
    }
    if (type == CfElementType::Storage && depth_ + 1 > cf::kMaxDepth) {
        return CfResult::InvalidFunction;
    }
    return Guarded([&] {
        auto it = view_->children.find(name);
        cf::Node* node = nullptr;
        if (create) {
            if (it != view_->children.end()) {
                if ((flags & CfCreate) == 0) {
                    return CfResult::FileAlreadyExists;
                }
                if (it->second->open) {
                    return CfResult::AccessDenied;
                }
                view_->children.erase(it);
            }
            auto made = cf::NewNode(name, type);
            node = made.get();
            view_->children.emplace(made->name, std::move(made));
            Changed();
        } else {
            if (it == view_->children.end() || it->second->type != type) {
                return CfResult::FileNotFound;
            }
            if (it->second->open) {
                return CfResult::AccessDenied;
            }
            node = it->second.get();
        }
        if (type == CfElementType::Storage) {
            std::shared_ptr<CfStorage> child(new CfStorage());
            child->file_ = file_;
            child->parent_ = shared_from_this();
            child->base_ = node;
            child->flags_ = flags;
            child->depth_ = depth_ + 1;
            if ((flags & CfTransacted) != 0) {
                child->private_ = cf::Clone(*node);
                child->view_ = child->private_.get();
            } else {
                child->view_ = node;
            }
            Prune(openStorages_);
            openStorages_.push_back(child);
            node->open = true;
            *storage = std::move(child);
        } else {
            std::shared_ptr<CfStream> child(new CfStream());
            child->parent_ = shared_from_this();
            child->node_ = node;
            child->flags_ = flags;
            Prune(openStreams_);
            openStreams_.push_back(child);
            node->open = true;
            *stream = std::move(child);
        }
        return CfResult::Ok;
    });
}

CfResult CfStorage::CreateStorage(std::u16string_view name, uint32_t flags,
                                  std::shared_ptr<CfStorage>& out) {
    return OpenChild(name, flags, CfElementType::Storage, true, &out, nullptr);
}

CfResult CfStorage::CreateStream(std::u16string_view name, uint32_t flags,
                                 std::shared_ptr<CfStream>& out) {
    return OpenChild(name, flags, CfElementType::Stream, true, nullptr, &out);
}

CfResult CfStorage::OpenStorage(std::u16string_view name, uint32_t flags,
                                std::shared_ptr<CfStorage>& out) {
    return OpenChild(name, flags, CfElementType::Storage, false, &out, nullptr);
}

CfResult CfStorage::OpenStream(std::u16string_view name, uint32_t flags,
                               std::shared_ptr<CfStream>& out) {
    return OpenChild(name, flags, CfElementType::Stream, false, nullptr, &out);
}

CfResult CfStorage::Enumerate(std::vector<CfStat>& out) const {
    out.clear();
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    return Guarded([&] {
        out.reserve(view_->children.size());
        for (const auto& [name, child] : view_->children) {
            out.push_back({child->name, child->type, child->Size(), 0});
        }
        return CfResult::Ok;
    });
}

CfResult CfStorage::Stat(CfStat& out) const {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    return Guarded([&] {
        out.name =
            parent_ || file_->Path().empty() ? view_->name : cf::Utf16FromUtf8(file_->Path());
        out.type = CfElementType::Storage;
        out.size = 0;
        out.flags = flags_;
        return CfResult::Ok;
    });
}

CfResult CfStorage::DestroyElement(std::u16string_view name) {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CompoundFile::IsValidName(name)) {
        return CfResult::InvalidName;
    }
    if (!CanWrite(flags_)) {
        return CfResult::AccessDenied;
    }
    auto it = view_->children.find(name);
    if (it == view_->children.end()) {
        return CfResult::FileNotFound;
    }
    if (it->second->open) {
        return CfResult::AccessDenied;
    }
    view_->children.erase(it);
    Changed();
    return CfResult::Ok;
}

CfResult CfStorage::RenameElement(std::u16string_view oldName, std::u16string_view newName) {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CompoundFile::IsValidName(oldName) || !CompoundFile::IsValidName(newName)) {
        return CfResult::InvalidName;
    }
    if (!CanWrite(flags_)) {
        return CfResult::AccessDenied;
    }
    auto it = view_->children.find(oldName);
    if (it == view_->children.end()) {
        return CfResult::FileNotFound;
    }
    auto taken = view_->children.find(newName);
    if (taken != view_->children.end() && taken != it) {
        return CfResult::FileAlreadyExists;
    }
    if (it->second->open) {
        return CfResult::AccessDenied;
    }
    return Guarded([&] {
        auto entry = view_->children.extract(it);
        entry.key() = std::u16string(newName);
        entry.mapped()->name = entry.key();
        view_->children.insert(std::move(entry));
        Changed();
        return CfResult::Ok;
    });
}

CfResult CfStorage::Commit() {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CanWrite(flags_)) {
        return CfResult::Ok; // nothing can have changed
    }
    return Guarded([&] {
        if (!parent_) {
            if (const CfResult r = file_->Save(*view_); r != CfResult::Ok) {
                return r;
            }
        }
        if ((flags_ & CfTransacted) != 0) {
            cf::ReplaceChildren(*base_, *view_);
            Changed();
            if (!parent_) {
                file_->Saved();
            }
        }
        return CfResult::Ok;
    });
}

CfResult CfStorage::Revert() {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if ((flags_ & CfTransacted) == 0) {
        return CfResult::Ok;
    }
    return Guarded([&] {
        auto fresh = cf::Clone(*base_);
        InvalidateChildren();
        private_ = std::move(fresh);
        view_ = private_.get();
        return CfResult::Ok;
    });
}

// --- CfStream -------------------------------------------------------------------------------

CfStreamImage::CfStreamImage(std::shared_ptr<const cf::FileRun> run) : run_(std::move(run)) {}

CfStreamImage::~CfStreamImage() = default;

uint64_t CfStreamImage::Size() const {
    return run_->size;
}

CfResult CfStreamImage::ReadAt(uint64_t at, std::span<uint8_t> into) const {
    if (at > run_->size || into.size() > run_->size - at) {
        return CfResult::FileCorrupt;
    }
    if (into.size() >= kWindow) {
        return run_->file->ReadAt(run_->at + at, into);
    }
    const std::lock_guard lock(mutex_);
    if (at < windowAt_ || at + into.size() > windowAt_ + window_.size()) {
        window_.resize(static_cast<size_t>(std::min<uint64_t>(kWindow, run_->size - at)));
        windowAt_ = at;
        if (const CfResult r = run_->file->ReadAt(run_->at + at, window_); r != CfResult::Ok) {
            window_.clear();
            return r;
        }
    }
    std::memcpy(into.data(), window_.data() + (at - windowAt_), into.size());
    return CfResult::Ok;
}

std::shared_ptr<const CfStreamImage> CfStream::FileImage() const {
    if (node_ == nullptr || reverted_ || !node_->fileRun || node_->data || node_->spill) {
        return nullptr;
    }
    return std::make_shared<const CfStreamImage>(node_->fileRun);
}

CfStream::~CfStream() {
    if (!reverted_ && node_ != nullptr) {
        node_->open = false;
    }
}

CfResult CfStream::Usable() const {
    return reverted_ ? CfResult::Reverted : CfResult::Ok;
}

uint64_t CfStream::Size() const {
    return node_ != nullptr ? node_->Size() : 0;
}

CfResult CfStream::Read(std::span<uint8_t> into, size_t& read) {
    read = 0;
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CanRead(flags_)) {
        return CfResult::AccessDenied;
    }
    const uint64_t size = Size();
    if (position_ >= size || into.empty()) {
        return CfResult::Ok;
    }
    const CfResult r = node_->Read(position_, into, read);
    position_ += read;
    return r;
}

CfResult CfStream::Write(std::span<const uint8_t> bytes, size_t& written) {
    written = 0;
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CanWrite(flags_)) {
        return CfResult::AccessDenied;
    }
    if (bytes.empty()) {
        return CfResult::Ok;
    }
    if (position_ > CfMaxStreamSize || bytes.size() > CfMaxStreamSize - position_) {
        return CfResult::MediumFull;
    }
    return Guarded([&] {
        if (const CfResult r = parent_->file_->WriteStream(*node_, position_, bytes);
            r != CfResult::Ok) {
            return r;
        }
        position_ += bytes.size();
        written = bytes.size();
        parent_->Changed();
        return CfResult::Ok;
    });
}

CfResult CfStream::Seek(int64_t offset, CfSeek origin, uint64_t& position) {
    position = position_;
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    int64_t from = 0;
    switch (origin) {
    case CfSeek::Set:
        break;
    case CfSeek::Current:
        from = static_cast<int64_t>(position_);
        break;
    case CfSeek::End:
        from = static_cast<int64_t>(Size());
        break;
    default:
        return CfResult::InvalidFunction;
    }
    int64_t target = 0;
    if (__builtin_add_overflow(from, offset, &target) || target < 0) {
        return CfResult::InvalidFunction;
    }
    position_ = static_cast<uint64_t>(target);
    position = position_;
    return CfResult::Ok;
}

CfResult CfStream::SetSize(uint64_t size) {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    if (!CanWrite(flags_)) {
        return CfResult::AccessDenied;
    }
    if (size > CfMaxStreamSize) {
        return CfResult::MediumFull;
    }
    return Guarded([&] {
        if (const CfResult r = parent_->file_->ResizeStream(*node_, size); r != CfResult::Ok) {
            return r;
        }
        parent_->Changed();
        return CfResult::Ok;
    });
}

CfResult CfStream::Stat(CfStat& out) const {
    if (const CfResult r = Usable(); r != CfResult::Ok) {
        return r;
    }
    return Guarded([&] {
        out.name = node_->name;
        out.type = CfElementType::Stream;
        out.size = Size();
        out.flags = flags_;
        return CfResult::Ok;
    });
}
